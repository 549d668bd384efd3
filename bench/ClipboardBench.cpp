// The table's clipboard against an in-memory SQLite database, on the same generated catalogue:
// pasting its tab-separated text (PasteText into a fresh table, against SQLite parsing the same
// text with the same reader and inserting each row with one prepared INSERT in one
// transaction), and copying it (CellsAsText, against one SELECT whose rows build the same
// quoted text). Both sides run on one thread; each time is the median of its repetitions.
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
#include "catalog/TableText.h"

namespace {

TClipboardFigures Measure(int rows) {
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
    std::printf("%d rows: %.1f MB of text\n", rows, static_cast<double>(text.size()) / 1e6);
    std::fflush(stdout);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<int> sizes = ClipboardSizes(argc, argv);
        std::vector<TClipboardFigures> all;
        for (const int rows : sizes) all.push_back(Measure(rows));

        std::printf(
            "\nClipboard, six columns, ours / SQLite in the same run (medians)\n\n"
            "| rows | paste ms | SQLite load ms | paste / SQLite | copy ms | SQLite SELECT ms "
            "| copy / SQLite | copy with HTML ms |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        const bool met = PrintClipboardRows(all, 1.0, 1.0);
        std::printf("\nPaste and copy at most SQLite's time at every size: %s\n", Verdict(met));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
