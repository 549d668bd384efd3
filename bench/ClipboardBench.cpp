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
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/SqliteTextTable.h"
#include "bench/TableGenerator.h"
#include "bench/TimedRuns.h"
#include "catalog/Conversions.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableText.h"

namespace {

constexpr std::uint64_t kSeed = 0x5EED'2024'0001;

struct TFigures {
    int rows = 0;
    double paste = 0, sqliteLoad = 0, copy = 0, sqliteSelect = 0, copyWithHtml = 0;
};

[[noreturn]] void Mismatch(const char* what, int rows) {
    std::fprintf(stderr, "%d rows: %s differ\n", rows, what);
    std::exit(EXIT_FAILURE);
}

TFigures Measure(int rows) {
    const int repetitions = rows >= 1'000'000 ? 3 : 5;
    TFigures figures{rows};
    const TCellRange all{0, 1, kPrinterColumnCount - 1, rows};
    std::string text;
    {
        TPrinterTable source;
        TTableGenerator(kSeed).Fill(source, rows);
        text = CellsAsText(source, all);
        // Copying: ours and SQLite's over the same rows, giving the same text.
        TSqliteTextTable db;
        db.Load(text);
        if (db.Select(1, rows) != text) Mismatch("SQLite's SELECT and CellsAsText", rows);
        const auto nothing = [] {};
        figures.copy = MedianSeconds(
            repetitions, nothing, [&] { benchmark::DoNotOptimize(CellsAsText(source, all)); },
            nothing);
        figures.copyWithHtml = MedianSeconds(
            repetitions, nothing,
            [&] {
                benchmark::DoNotOptimize(CellsAsText(source, all));
                benchmark::DoNotOptimize(CellsAsHtml(source, all));
            },
            nothing);
        figures.sqliteSelect = MedianSeconds(
            repetitions, nothing, [&] { benchmark::DoNotOptimize(db.Select(1, rows)); }, nothing);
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
                Mismatch("the pasted table and its text", rows);
            table.reset();
        });
    std::unique_ptr<TSqliteTextTable> db;
    figures.sqliteLoad = MedianSeconds(
        repetitions, [&] { db = std::make_unique<TSqliteTextTable>(); }, [&] { db->Load(text); },
        [&] { db.reset(); });
    std::printf("%d rows: %.1f MB of text\n", rows, static_cast<double>(text.size()) / 1e6);
    std::fflush(stdout);
    return figures;
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {100'000, 1'000'000};
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (!arg.starts_with("--rows=")) throw std::invalid_argument("unknown option");
            sizes = ParseSizes(arg.substr(7));
        }
        std::vector<TFigures> all;
        for (const int rows : sizes) all.push_back(Measure(rows));

        std::printf(
            "\nClipboard, six columns, ours / SQLite in the same run (medians)\n\n"
            "| rows | paste ms | SQLite load ms | paste / SQLite | copy ms | SQLite SELECT ms "
            "| copy / SQLite | copy with HTML ms |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        bool met = true;
        for (const TFigures& f : all) {
            const double paste = f.paste / f.sqliteLoad;
            const double copy = f.copy / f.sqliteSelect;
            met = met && paste <= 1.0 && copy <= 1.0;
            std::printf("| %d | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f | %.1f |\n", f.rows,
                        f.paste * 1e3, f.sqliteLoad * 1e3, paste, f.copy * 1e3,
                        f.sqliteSelect * 1e3, copy, f.copyWithHtml * 1e3);
        }
        std::printf("\nPaste and copy at most SQLite's time at every size: %s\n", Verdict(met));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
