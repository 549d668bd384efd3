// The clipboard's yardstick: the printer table's tab-separated text in an in-memory SQLite
// database. Load reads the text with the table's own reader and inserts each row with one
// prepared INSERT in one transaction; Select builds the same text back with one prepared
// SELECT that quotes its cells as the clipboard does; Delete takes rows out again with one
// prepared DELETE.
#pragma once

#include <string>
#include <string_view>

#include "bench/SqliteConnection.h"

struct sqlite3_stmt;

class TSqliteTextTable {
public:
    // An empty table. Throws std::runtime_error with SQLite's message on any failure.
    TSqliteTextTable();
    TSqliteTextTable(const TSqliteTextTable&) = delete;
    TSqliteTextTable& operator=(const TSqliteTextTable&) = delete;

    // The text's rows as rows 1, 2, ... of the table, the numbers bound as integers. Each row
    // must have six cells.
    void Load(std::string_view text);
    // Rows `firstRow` to `lastRow` as CellsAsText writes them.
    std::string Select(int firstRow, int lastRow);
    // Deletes rows `firstRow` to `lastRow` in one transaction, as taking a paste back does.
    void Delete(int firstRow, int lastRow);

private:
    TSqliteConnection db_;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};
