// Rows inserted and removed in the middle of the table, as «Вставить строку» and «Удалить строки»
// do (InsertRows and RemoveRows while a TTableRecord records them) and as their undo does
// (TTableRecord::Restore), against an in-memory SQLite table that keeps the row numbers in an
// indexed column: the same row inserted or deleted with every row below renumbered in one
// transaction, and its undo done the same way back. One row at row 2 of the generated
// catalogue, the most rows moved; each time is the median of its repetitions.
//
// Own option: --rows=N[,N...] picks the table sizes (default 100000,1000000).

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/ClipboardRuns.h"
#include "bench/SqliteConnection.h"
#include "bench/SqlitePrinterSchema.h"
#include "bench/TableGenerator.h"
#include "bench/TimedRuns.h"
#include "catalog/PrinterColumn.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableRecord.h"

namespace {

constexpr int kRow = 2;

// The catalogue with its row numbers in column `pos`, indexed, as a program that keeps its rows
// in order in SQLite holds them.
class TSqliteRows {
public:
    explicit TSqliteRows(int rows) {
        db_.Execute(
            "CREATE TABLE printers(pos INTEGER, name TEXT, manufacturer TEXT, type TEXT, "
            "speed INTEGER, price INTEGER, quantity INTEGER)");
        sqlite3_stmt* insert = db_.Prepare("INSERT INTO printers VALUES(?, ?, ?, ?, ?, ?, ?)");
        const TTableGenerator generator(kCatalogueSeed);
        db_.Execute("BEGIN");
        for (int row = 1; row <= rows; ++row) {
            const TPrinter printer = generator.Row(row);
            BindPrinter(insert, row, printer);
            if (sqlite3_step(insert) != SQLITE_DONE) db_.Fail("insert");
            sqlite3_reset(insert);
        }
        db_.Execute("COMMIT");
        db_.Execute("CREATE INDEX printers_pos ON printers(pos)");
    }

    // An empty row at kRow, the rows from there on one lower.
    void Insert() {
        db_.Execute("BEGIN");
        db_.Execute("UPDATE printers SET pos = pos + 1 WHERE pos >= 2");
        db_.Execute("INSERT INTO printers(pos) VALUES(2)");
        db_.Execute("COMMIT");
    }
    // The row at kRow gone, the rows below it one higher.
    void Delete() {
        db_.Execute("BEGIN");
        db_.Execute("DELETE FROM printers WHERE pos = 2");
        db_.Execute("UPDATE printers SET pos = pos - 1 WHERE pos > 2");
        db_.Execute("COMMIT");
    }

private:
    TSqliteConnection db_;
};

struct TRowsFigures {
    int rows = 0;
    double insert = 0, insertUndo = 0, remove = 0, removeUndo = 0;
    double sqliteInsert = 0, sqliteDelete = 0;
};

// A change recorded as the window's history records it, and its undo (TTableRecord::Restore),
// each timed with the other untimed around it: `changed` checks the table after the change,
// `undone` after its undo. Returns the two medians, the change's first.
template <typename Change, typename Changed, typename Undone>
std::pair<double, double> TimeWithUndo(int repetitions, TPrinterTable& table, Change change,
                                       Changed changed, Undone undone) {
    TTableRecord record, undo;
    const auto clear = [&] { record = TTableRecord(), undo = TTableRecord(); };
    const auto recordChange = [&] {
        const TPrinterTable::TRecording recording(table, record);
        change();
    };
    const auto restore = [&] { undo = record.Restore(table); };
    const double changeTime = MedianSeconds(repetitions, clear, recordChange, [&] {
        changed();
        restore();
        undone();
    });
    const double undoTime = MedianSeconds(
        repetitions,
        [&] {
            clear();
            recordChange();
        },
        restore, undone);
    return {changeTime, undoTime};
}

TRowsFigures Measure(int rows) {
    const int repetitions = Repetitions(rows);
    TRowsFigures figures{rows};
    TPrinterTable table;
    TTableGenerator(kCatalogueSeed).Fill(table, rows);
    std::vector<std::string> before;
    for (int col = 0; col < kPrinterColumnCount; ++col) before.emplace_back(table.Cell(col, kRow));
    const std::string moved(table.Cell(0, rows));
    // A check that the last row stands `shift` rows from where it was.
    const auto Moved = [&](int shift, const char* what) {
        return [&, shift, what] {
            if (table.Cell(0, rows + shift) != moved) Mismatch(rows, what);
        };
    };

    std::tie(figures.insert, figures.insertUndo) = TimeWithUndo(
        repetitions, table, [&] { table.InsertRows(kRow, 1); },
        Moved(1, "the rows did not move down"), Moved(0, "the insert's undo left the rows moved"));
    const auto deleteUndone = Moved(0, "the delete's undo left the rows moved");
    std::tie(figures.remove, figures.removeUndo) = TimeWithUndo(
        repetitions, table, [&] { table.RemoveRows(kRow, 1); },
        Moved(-1, "the rows did not move up"),
        [&] {
            deleteUndone();
            for (int col = 0; col < kPrinterColumnCount; ++col) {
                if (table.Cell(col, kRow) != before[col])
                    Mismatch(rows, "the deleted row did not come back");
            }
        });

    TSqliteRows sqlite(rows);
    figures.sqliteInsert = MedianSeconds(
        repetitions, [] {}, [&] { sqlite.Insert(); }, [&] { sqlite.Delete(); });
    figures.sqliteDelete = MedianSeconds(
        repetitions, [] {}, [&] { sqlite.Delete(); }, [&] { sqlite.Insert(); });
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<TRowsFigures> all;
        for (const int rows : ClipboardSizes(argc, argv)) all.push_back(Measure(rows));
        std::printf(
            "\nOne row inserted and one deleted at row 2, recorded, and their undo; SQLite "
            "renumbering the rows below in an indexed column (medians, ms)\n\n"
            "| rows | insert | its undo | SQLite insert | insert / SQLite | delete | its undo "
            "| SQLite delete | delete / SQLite "
            "|\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        bool met = true;
        for (const TRowsFigures& f : all) {
            const double insertRatio = std::max(f.insert, f.insertUndo) / f.sqliteInsert;
            const double deleteRatio = std::max(f.remove, f.removeUndo) / f.sqliteDelete;
            std::printf("| %d | %.1f | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | %.2f |\n", f.rows,
                        f.insert * 1e3, f.insertUndo * 1e3, f.sqliteInsert * 1e3, insertRatio,
                        f.remove * 1e3, f.removeUndo * 1e3, f.sqliteDelete * 1e3, deleteRatio);
            met = met && insertRatio <= 1.0 && deleteRatio <= 1.0 &&
                  std::max({f.insert, f.insertUndo, f.remove, f.removeUndo}) < 0.05;
        }
        std::printf(
            "\nRows in the middle and their undo under 50 ms and at most SQLite's time: %s\n",
            Verdict(met));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
