// The table's clipboard against an in-memory SQLite database, on the same generated catalogue:
// pasting its tab-separated text (PasteText into a fresh table, against SQLite parsing the same
// text with the same reader and inserting each row with one prepared INSERT in one
// transaction), and copying it (CellsAsText, against one SELECT whose rows build the same
// quoted text). Both sides run on one thread; each time is the median of its repetitions.
//
// Own option: --rows=N[,N...] picks the table sizes (default 100000,1000000).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/TableGenerator.h"
#include "catalog/Conversions.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableText.h"

namespace {

constexpr std::uint64_t kSeed = 0x5EED'2024'0001;

constexpr const char* kCreate =
    "CREATE TABLE printers(name TEXT, manufacturer TEXT, type TEXT, speed INTEGER, "
    "price INTEGER, quantity INTEGER)";
constexpr const char* kInsert =
    "INSERT INTO printers(rowid, name, manufacturer, type, speed, price, quantity) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";
// A text cell as the clipboard quotes it: between double quotes, its own doubled, when it holds
// a tab, a line break or a double quote.
std::string Quoted(const std::string& column) {
    return "CASE WHEN instr(" + column + ", char(9)) OR instr(" + column + ", char(10)) OR instr(" +
           column + ", char(13)) OR instr(" + column + ", '\"') THEN '\"' || replace(" + column +
           ", '\"', '\"\"') || '\"' ELSE " + column + " END";
}

// One row's text, as CellsAsText writes it.
std::string SelectSql() {
    return "SELECT " + Quoted("name") + " || char(9) || " + Quoted("manufacturer") +
           " || char(9) || " + Quoted("type") +
           " || char(9) || speed || char(9) || price || char(9) || quantity || char(10) "
           "FROM printers WHERE rowid BETWEEN ? AND ? ORDER BY rowid";
}

class TSqlite {
public:
    TSqlite() {
        if (sqlite3_open_v2(":memory:", &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            throw std::runtime_error("sqlite: opening :memory: failed");
        }
        Execute(kCreate);
        insert_ = Prepare(kInsert);
        select_ = Prepare(SelectSql().c_str());
    }
    ~TSqlite() {
        sqlite3_finalize(insert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    TSqlite(const TSqlite&) = delete;
    TSqlite& operator=(const TSqlite&) = delete;

    // The text's rows as rows 1, 2, ... of the table, numbers bound as integers.
    void Load(std::string_view text) {
        Execute("BEGIN");
        std::vector<std::string_view> cells;
        cells.reserve(kPrinterColumnCount);
        sqlite3_int64 row = 1;
        for (TTextRows rows(text); rows.Next(cells); ++row) {
            if (cells.size() != kPrinterColumnCount) throw std::runtime_error("ragged row");
            sqlite3_bind_int64(insert_, 1, row);
            for (int col = 0; col < kPrinterColumnCount; ++col) {
                const std::string_view cell = cells[col];
                const std::optional<std::int32_t> number =
                    col >= ColumnIndex(TPrinterColumn::Speed) ? TryStrToInt(cell) : std::nullopt;
                if (number) {
                    sqlite3_bind_int(insert_, col + 2, *number);
                } else {
                    sqlite3_bind_text(insert_, col + 2, cell.data(), static_cast<int>(cell.size()),
                                      SQLITE_STATIC);
                }
            }
            if (sqlite3_step(insert_) != SQLITE_DONE) Fail("insert");
            sqlite3_reset(insert_);
        }
        Execute("COMMIT");
    }

    std::string Select(int firstRow, int lastRow) {
        std::string out;
        sqlite3_bind_int(select_, 1, firstRow);
        sqlite3_bind_int(select_, 2, lastRow);
        int step;
        while ((step = sqlite3_step(select_)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
            out.append(text, static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
        }
        if (step != SQLITE_DONE) Fail("select");
        sqlite3_reset(select_);
        return out;
    }

private:
    void Execute(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) Fail(sql);
        return statement;
    }
    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

// The median of `repetitions` runs of `timed`, each after an untimed `prepare` and followed by
// an untimed `clean`.
double Median(int repetitions, const std::function<void()>& prepare,
              const std::function<void()>& timed, const std::function<void()>& clean) {
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        timed();
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        clean();
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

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
        TSqlite db;
        db.Load(text);
        if (db.Select(1, rows) != text) Mismatch("SQLite's SELECT and CellsAsText", rows);
        const auto nothing = [] {};
        figures.copy = Median(
            repetitions, nothing, [&] { benchmark::DoNotOptimize(CellsAsText(source, all)); },
            nothing);
        figures.copyWithHtml = Median(
            repetitions, nothing,
            [&] {
                benchmark::DoNotOptimize(CellsAsText(source, all));
                benchmark::DoNotOptimize(CellsAsHtml(source, all));
            },
            nothing);
        figures.sqliteSelect = Median(
            repetitions, nothing, [&] { benchmark::DoNotOptimize(db.Select(1, rows)); }, nothing);
    }

    // Pasting: into a fresh table from its first data cell, against a fresh database.
    std::unique_ptr<TPrinterTable> table;
    figures.paste = Median(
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
    std::unique_ptr<TSqlite> db;
    figures.sqliteLoad = Median(
        repetitions, [&] { db = std::make_unique<TSqlite>(); }, [&] { db->Load(text); },
        [&] { db.reset(); });
    std::printf("%d rows: %.1f MB of text\n", rows, static_cast<double>(text.size()) / 1e6);
    std::fflush(stdout);
    return figures;
}

std::vector<int> ParseSizes(std::string_view list) {
    std::vector<int> sizes;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const int rows = StrToInt(list.substr(0, comma));
        if (rows < 1) throw std::invalid_argument("--rows: every size must be at least 1");
        sizes.push_back(rows);
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return sizes;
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
