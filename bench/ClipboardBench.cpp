// The table's clipboard against an in-memory SQLite database, on the same generated catalogue:
// pasting its tab-separated text (PasteText into a fresh table, against SQLite parsing the same
// text with the same reader and inserting each row with one prepared INSERT in one
// transaction), and copying it (CellsAsText, against one SELECT whose rows build the same
// quoted text), and undoing and redoing that paste as the window's history does (restoring the
// record of what it overwrote, then the record of that undo, against SQLite deleting the rows
// and loading them again). Both sides run on one thread; each time is the median of its
// repetitions.
//
// Own option: --rows=N[,N...] picks the table sizes (default 100000,1000000).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/ClipboardRuns.h"
#include "bench/SqliteTextTable.h"
#include "bench/TableGenerator.h"
#include "bench/TimedRuns.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableRecord.h"
#include "catalog/TableText.h"

namespace {

// A fresh table with its headers, the text pasted into it from its first data cell, and the
// record of what that paste overwrote.
struct TPastedTable {
    TPrinterTable table;
    TTableRecord paste;
    TTableRecord undo;

    explicit TPastedTable(std::string_view text) {
        SetUpTable(table);
        const TPrinterTable::TRecording recording(table, paste);
        PasteText(table, 0, 1, text);
    }
};

TUndoFigures MeasureHistory(const std::string& text, int rows, double sqliteLoad) {
    const int repetitions = Repetitions(rows);
    TUndoFigures figures{rows};
    figures.sqliteLoad = sqliteLoad;
    const TCellRange all{0, 1, kPrinterColumnCount - 1, rows};
    std::unique_ptr<TPrinterTable> table;
    std::unique_ptr<TTableRecord> record;
    figures.recordedPaste = MedianSeconds(
        repetitions,
        [&] {
            table = std::make_unique<TPrinterTable>();
            SetUpTable(*table);
            record = std::make_unique<TTableRecord>();
        },
        [&] {
            const TPrinterTable::TRecording recording(*table, *record);
            PasteText(*table, 0, 1, text);
        },
        [&] {
            if (CellsAsText(*table, all) != text) Mismatch(rows, "the recorded paste differs");
            table.reset();
            record.reset();
        });

    std::unique_ptr<TPastedTable> pasted;
    figures.undo = MedianSeconds(
        repetitions, [&] { pasted = std::make_unique<TPastedTable>(text); },
        [&] { pasted->undo = pasted->paste.Restore(pasted->table); },
        [&] {
            if (pasted->table.RowCount() != 3 || !pasted->table.Cell(0, 1).empty())
                Mismatch(rows, "the paste's undo left rows behind");
            pasted.reset();
        });
    figures.redo = MedianSeconds(
        repetitions,
        [&] {
            pasted = std::make_unique<TPastedTable>(text);
            pasted->undo = pasted->paste.Restore(pasted->table);
        },
        [&] { pasted->undo.Restore(pasted->table); },
        [&] {
            if (CellsAsText(pasted->table, all) != text) Mismatch(rows, "the redo differs");
            pasted.reset();
        });

    figures.sqliteDelete = SqliteDeleteSeconds(text, rows, repetitions);
    figures.sqliteReload = SqliteReloadSeconds(text, rows, repetitions);
    return figures;
}

TClipboardFigures Measure(int rows, std::vector<TUndoFigures>& history) {
    const int repetitions = Repetitions(rows);
    TClipboardFigures figures{rows};
    const TCellRange all{0, 1, kPrinterColumnCount - 1, rows};
    std::string text;
    {
        TPrinterTable source;
        TTableGenerator(kCatalogueSeed).Fill(source, rows);
        text = CellsAsText(source, all);
        // Copying: ours and SQLite's over the same rows, giving the same text.
        TSqliteTextTable db;
        db.Load(text);
        const auto nothing = [] {};
        figures.copy = MedianSeconds(
            repetitions, nothing, [&] { benchmark::DoNotOptimize(CellsAsText(source, all)); },
            nothing);
        figures.copyWithHtml = MedianSeconds(
            repetitions, nothing,
            [&] {
                benchmark::DoNotOptimize(CellsAsText(source, all));
                benchmark::DoNotOptimize(TableTextAsHtml(CellsAsText(source, all)));
            },
            nothing);
        figures.sqliteSelect = SqliteSelectSeconds(db, text, rows, repetitions);
    }

    // Pasting: into a fresh table from its first data cell, against a fresh database.
    std::unique_ptr<TPrinterTable> table;
    figures.paste = MedianSeconds(
        repetitions,
        [&] {
            table = std::make_unique<TPrinterTable>();
            SetUpTable(*table);
        },
        [&] { PasteText(*table, 0, 1, text); },
        [&] {
            if (table->RowCount() != rows + 1 || CellsAsText(*table, all) != text)
                Mismatch(rows, "the pasted table and its text differ");
            table.reset();
        });
    figures.sqliteLoad = SqliteLoadSeconds(text, repetitions);
    history.push_back(MeasureHistory(text, rows, figures.sqliteLoad));
    std::printf("%d rows: %.1f MB of text\n", rows, static_cast<double>(text.size()) / 1e6);
    std::fflush(stdout);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<int> sizes = ClipboardSizes(argc, argv);
        std::vector<TClipboardFigures> all;
        std::vector<TUndoFigures> history;
        for (const int rows : sizes) all.push_back(Measure(rows, history));

        std::printf(
            "\nClipboard, six columns, ours / SQLite in the same run (medians)\n\n"
            "| rows | paste ms | SQLite load ms | paste / SQLite | copy ms | SQLite SELECT ms "
            "| copy / SQLite | copy with HTML ms |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        bool met = PrintClipboardRows(all, 1.0, 1.0);
        std::printf(
            "\nUndo and redo of that paste, ours / SQLite deleting the rows and loading them "
            "again, and the paste as the history records it / SQLite's load (medians)\n\n"
            "| rows | undo ms | SQLite DELETE ms | undo / SQLite | redo ms | SQLite reload ms "
            "| redo / SQLite | recorded paste ms | recorded paste / SQLite |\n"
            "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        met = PrintUndoRows(history, 1.0) && met;
        std::printf("\nPaste, copy, undo and redo at most SQLite's time at every size: %s\n",
                    Verdict(met));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
