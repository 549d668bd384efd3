#include "bench/ClipboardRuns.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "bench/SqliteTextTable.h"
#include "bench/TableGenerator.h"
#include "bench/TimedRuns.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableText.h"

std::vector<int> ClipboardSizes(int argc, char** argv) {
    std::vector<int> sizes = {100'000, 1'000'000};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("--rows=")) throw std::invalid_argument("unknown option");
        sizes = ParseSizes(arg.substr(7));
    }
    return sizes;
}

std::string CatalogueText(int rows) {
    TPrinterTable source;
    TTableGenerator(kCatalogueSeed).Fill(source, rows);
    return CellsAsText(source, TCellRange{0, 1, kPrinterColumnCount - 1, rows});
}

int Repetitions(int rows) {
    return rows >= 1'000'000 ? 3 : 5;
}

void Mismatch(int rows, const char* what) {
    std::fprintf(stderr, "%d rows: %s\n", rows, what);
    std::exit(EXIT_FAILURE);
}

namespace {

// A fresh database holding `text`: the set-up of the timings that start from a loaded table.
std::unique_ptr<TSqliteTextTable> LoadedSqlite(std::string_view text) {
    auto db = std::make_unique<TSqliteTextTable>();
    db->Load(text);
    return db;
}

}  // namespace

double SqliteLoadSeconds(std::string_view text, int repetitions) {
    std::unique_ptr<TSqliteTextTable> db;
    return MedianSeconds(
        repetitions, [&] { db = std::make_unique<TSqliteTextTable>(); }, [&] { db->Load(text); },
        [&] { db.reset(); });
}

double SqliteDeleteSeconds(std::string_view text, int rows, int repetitions) {
    std::unique_ptr<TSqliteTextTable> db;
    return MedianSeconds(
        repetitions, [&] { db = LoadedSqlite(text); }, [&] { db->Delete(1, rows); },
        [&] {
            if (!db->Select(1, rows).empty()) Mismatch(rows, "SQLite kept deleted rows");
            db.reset();
        });
}

double SqliteReloadSeconds(std::string_view text, int rows, int repetitions) {
    std::unique_ptr<TSqliteTextTable> db;
    return MedianSeconds(
        repetitions,
        [&] {
            db = LoadedSqlite(text);
            db->Delete(1, rows);
        },
        [&] { db->Load(text); }, [&] { db.reset(); });
}

double SqliteSelectSeconds(TSqliteTextTable& db, std::string_view text, int rows, int repetitions) {
    if (db.Select(1, rows) != text) Mismatch(rows, "SQLite's SELECT differs from the text");
    const auto nothing = [] {};
    return MedianSeconds(
        repetitions, nothing, [&] { benchmark::DoNotOptimize(db.Select(1, rows)); }, nothing);
}

bool PrintClipboardRows(const std::vector<TClipboardFigures>& all, double pasteLimit,
                        double copyLimit) {
    bool met = true;
    for (const TClipboardFigures& f : all) {
        const double paste = f.paste / f.sqliteLoad;
        const double copy = f.copy / f.sqliteSelect;
        met = met && paste <= pasteLimit && copy <= copyLimit;
        std::printf("| %d | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |", f.rows, f.paste * 1e3,
                    f.sqliteLoad * 1e3, paste, f.copy * 1e3, f.sqliteSelect * 1e3, copy);
        if (f.copyWithHtml >= 0) std::printf(" %.1f |", f.copyWithHtml * 1e3);
        std::printf("\n");
    }
    return met;
}

bool PrintUndoRows(const std::vector<TUndoFigures>& all, double limit) {
    bool met = true;
    for (const TUndoFigures& f : all) {
        const double undo = f.undo / f.sqliteDelete;
        const double redo = f.redo / f.sqliteReload;
        met = met && undo <= limit && redo <= limit;
        std::printf("| %d | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |", f.rows, f.undo * 1e3,
                    f.sqliteDelete * 1e3, undo, f.redo * 1e3, f.sqliteReload * 1e3, redo);
        if (f.recordedPaste >= 0) {
            const double paste = f.recordedPaste / f.sqliteLoad;
            met = met && paste <= limit;
            std::printf(" %.1f | %.2f |", f.recordedPaste * 1e3, paste);
        }
        std::printf("\n");
    }
    return met;
}
