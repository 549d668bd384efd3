// The printer table as both SQLite peers hold it: one row of typed columns a printer, the table's
// row number as its rowid, no index. Statements only; the peers prepare and run them.
#pragma once

inline constexpr const char* kSqliteCreatePrinters =
    "CREATE TABLE printers(name TEXT, manufacturer TEXT, type TEXT, speed INTEGER, "
    "price INTEGER, quantity INTEGER)";
inline constexpr const char* kSqliteInsertPrinter =
    "INSERT INTO printers(rowid, name, manufacturer, type, speed, price, quantity) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";
