// The main window as the program shows it, for tests that drive it as a user would (see
// UserInput.h) and read back what the user sees.
#pragma once

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QTest>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "catalog/PrinterTable.h"
#include "tests/support/SamplePrinters.h"
#include "tests/ui/GridCells.h"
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
        QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellCentre(*form.StringGrid1, row, col));
    }

    TForm1 form;
};

// Whether a cell editor is open in `grid`.
inline bool EditorOpen(const QWidget& grid) {
    const QList<QLineEdit*> editors = grid.findChildren<QLineEdit*>();
    return std::any_of(editors.begin(), editors.end(),
                       [](const QLineEdit* editor) { return editor->isVisible(); });
}

// Types the wanted type and the maximum price into their fields and presses «Найти».
inline void Search(TForm1& form, const QString& type, const QString& maxPrice) {
    TypeInto(form.Edit1, type);
    TypeInto(form.Edit2, maxPrice);
    Click(form.Button3);
}

// The result list's text for the sample printers of `rows`, in that order.
inline QString SampleEntries(std::initializer_list<int> rows) {
    std::string text;
    for (const int row : rows) text += SampleEntry(row);
    return QString::fromStdString(text);
}

// The result list's entry for one printer, from the texts that the user sees.
inline QString ShownEntry(int row, const QString& name, const QString& maker,
                          std::string_view speed, std::string_view price) {
    return QString::fromStdString(
        Entry(row, name.toStdString(), maker.toStdString(), speed, price));
}
