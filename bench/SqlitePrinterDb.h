// The same catalogue in an in-memory SQLite database, the yardstick for the search: one table
// with typed columns, the table's row number as rowid, and the search as one prepared
// statement that builds the same result text as FindPrinters. No index but the rowid, as the
// printer table has none either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bench/SqliteConnection.h"
#include "bench/TableGenerator.h"

struct sqlite3_stmt;

class TSqlitePrinterDb {
public:
    // Loads rows 1 to `rows` of `generator` in one transaction. Throws std::runtime_error with
    // SQLite's message on any failure.
    TSqlitePrinterDb(const TTableGenerator& generator, int rows);
    TSqlitePrinterDb(const TSqlitePrinterDb&) = delete;
    TSqlitePrinterDb& operator=(const TSqlitePrinterDb&) = delete;

    // Every in-stock printer of exactly `wantedType` priced at most `maxPrice`, in row order,
    // as the text FindPrinters gives. `maxPrice` is read with StrToInt.
    std::string Find(std::string_view wantedType, std::string_view maxPrice);

    // The edits that the search benchmark makes to the table, made here too: a row added at
    // the end (rowid `row`) and removed again, every price changed by `delta`, one name set.
    void Insert(int row, const TPrinter& printer);
    void Delete(int row);
    void AddToEveryPrice(int delta);
    void SetName(int row, std::string_view name);

    // What SQLite itself counts as allocated, over all its connections.
    static std::int64_t MemoryUsed();

private:
    TSqliteConnection db_;
    sqlite3_stmt* search_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* addToPrices_ = nullptr;
    sqlite3_stmt* setName_ = nullptr;
};
