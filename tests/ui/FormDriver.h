// The main window as the program shows it, for tests that drive it as a user would (see
// UserInput.h) and read back what the user sees.
#pragma once

#include <QTest>
#include <utility>

#include "catalog/PrinterTable.h"
#include "tests/ui/UserInput.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

class TFormDriver {
public:
    // Shows the window and waits until it is active, as it is when the program has started.
    bool Show() {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }

    TPrinterTable& Table() { return form.StringGrid1->Table(); }

    void ClickCell(int row, int col) {
        const QModelIndex index = form.StringGrid1->model()->index(row - 1, col);
        QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form.StringGrid1->visualRect(index).center());
    }

    // Table row and column of the grid's current cell.
    std::pair<int, int> Current() const {
        const QModelIndex index = form.StringGrid1->currentIndex();
        return {index.row() + 1, index.column()};
    }

    TForm1 form;
};
