// The table's clipboard as the user meets it, headless: the grid's Ctrl+V of a tab-separated
// text on the clipboard (the clipboard read, its UTF-16 made UTF-8, the paste, the view told,
// the pasted cells selected, the repaint) and its Ctrl+C of every row (the text and the HTML
// table built, both handed to the clipboard as UTF-16), against an in-memory SQLite database
// reading the same text and building it again with one SELECT, in the same run; and the grid's
// undo and redo of that paste (the history's step restored, the view told, the cells selected,
// the repaint), against SQLite deleting the rows and loading them again. Medians.
//
// Own option: --rows=N[,N...] picks the table sizes (default 100000,1000000).

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/ClipboardRuns.h"
#include "bench/SqliteTextTable.h"
#include "bench/TimedRuns.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableText.h"
#include "ui/Application.h"
#include "ui/GridClipboard.h"
#include "ui/StringGrid.h"
#include "ui/TableHistory.h"
#include "ui/Unit1.h"

namespace {

// Lets the window repaint what the last step changed, as the message loop would.
void Repaint() {
    QCoreApplication::processEvents();
}

TClipboardFigures Measure(int rows, std::vector<TUndoFigures>& undone) {
    const int repetitions = Repetitions(rows);
    TClipboardFigures figures{rows};
    const TCellRange all{0, 1, kPrinterColumnCount - 1, rows};
    const std::string text = CatalogueText(rows);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString clipboardText = QString::fromStdString(text);

    std::unique_ptr<TForm1> form;
    const auto newForm = [&] {
        form = std::make_unique<TForm1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) Mismatch(rows, "no window");
        form->StringGrid1->setFocus();
    };
    figures.paste = MedianSeconds(
        repetitions,
        [&] {
            newForm();
            clipboard->setText(clipboardText);
        },
        [&] {
            form->StringGrid1->Clipboard().Paste();
            Repaint();
        },
        [&] {
            if (form->StringGrid1->Table().RowCount() != rows + 1 ||
                CellsAsText(form->StringGrid1->Table(), all) != text)
                Mismatch(rows, "the pasted table differs from its text");
            form.reset();
        });

    TUndoFigures undo{rows};
    const auto pasted = [&] {
        newForm();
        clipboard->setText(clipboardText);
        form->StringGrid1->Clipboard().Paste();
        Repaint();
    };
    undo.undo = MedianSeconds(
        repetitions, pasted,
        [&] {
            form->StringGrid1->History().Undo();
            Repaint();
        },
        [&] {
            if (form->StringGrid1->Table().RowCount() != 3) Mismatch(rows, "undo left rows");
            form.reset();
        });
    undo.redo = MedianSeconds(
        repetitions,
        [&] {
            pasted();
            form->StringGrid1->History().Undo();
            Repaint();
        },
        [&] {
            form->StringGrid1->History().Redo();
            Repaint();
        },
        [&] {
            if (CellsAsText(form->StringGrid1->Table(), all) != text)
                Mismatch(rows, "the redone table differs from its text");
            form.reset();
        });
    undo.sqliteDelete = SqliteDeleteSeconds(text, rows, repetitions);
    undo.sqliteReload = SqliteReloadSeconds(text, rows, repetitions);
    undone.push_back(undo);

    newForm();
    clipboard->setText(clipboardText);
    form->StringGrid1->Clipboard().Paste();
    form->StringGrid1->selectAll();
    figures.copy = MedianSeconds(
        repetitions, [&] { clipboard->clear(); },
        [&] {
            form->StringGrid1->Clipboard().Copy();
            Repaint();
        },
        [&] {
            if (clipboard->text() != clipboardText) Mismatch(rows, "the copied text differs");
        });
    form.reset();

    figures.sqliteLoad = SqliteLoadSeconds(text, repetitions);
    TSqliteTextTable db;
    db.Load(text);
    figures.sqliteSelect = SqliteSelectSeconds(db, text, rows, repetitions);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> qtArgs = {argv[0]};
    try {
        const std::vector<int> sizes = ClipboardSizes(argc, argv);
        int count = 1;
        TApplication app(count, qtArgs.data());
        std::vector<TClipboardFigures> all;
        std::vector<TUndoFigures> undone;
        for (const int rows : sizes) all.push_back(Measure(rows, undone));

        std::printf(
            "\nThe window's Ctrl+V and Ctrl+C, six columns, against SQLite in the same run "
            "(medians)\n\n| rows | Ctrl+V ms | SQLite load ms | Ctrl+V / SQLite | Ctrl+C ms "
            "| SQLite SELECT ms | Ctrl+C / SQLite |\n|---:|---:|---:|---:|---:|---:|---:|\n");
        bool met = PrintClipboardRows(all, 1.0, 1.0);
        std::printf(
            "\nThe window's Ctrl+Z and Ctrl+Y of that paste, against SQLite deleting the rows and "
            "loading them again (medians)\n\n| rows | Ctrl+Z ms | SQLite DELETE ms "
            "| Ctrl+Z / SQLite | Ctrl+Y ms | SQLite reload ms | Ctrl+Y / SQLite |\n"
            "|---:|---:|---:|---:|---:|---:|---:|\n");
        met = PrintUndoRows(undone, 1.0) && met;
        std::printf(
            "\nThe window's paste, copy, undo and redo at most SQLite's time at every size: %s\n",
            Verdict(met));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
