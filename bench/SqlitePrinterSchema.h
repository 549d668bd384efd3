// The printer table as both SQLite peers hold it: one row of typed columns a printer, the table's
// row number as its rowid, no index. Statements, which the peers prepare and run, and how a
// printer is bound to an insert.
#pragma once

#include <sqlite3.h>

#include "bench/SqliteConnection.h"
#include "catalog/Printer.h"

inline constexpr const char* kSqliteCreatePrinters =
    "CREATE TABLE printers(name TEXT, manufacturer TEXT, type TEXT, speed INTEGER, "
    "price INTEGER, quantity INTEGER)";
inline constexpr const char* kSqliteInsertPrinter =
    "INSERT INTO printers(rowid, name, manufacturer, type, speed, price, quantity) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";

// Binds `row` and the printer's six fields to parameters 1 to 7 in the order of the columns
// above; the texts without a copy, as BindText does.
inline void BindPrinter(sqlite3_stmt* statement, int row, const TPrinter& printer) {
    sqlite3_bind_int(statement, 1, row);
    BindText(statement, 2, printer.Name);
    BindText(statement, 3, printer.Manufacturer);
    BindText(statement, 4, printer.PrinterType);
    sqlite3_bind_int(statement, 5, printer.Speed);
    sqlite3_bind_int(statement, 6, printer.Price);
    sqlite3_bind_int(statement, 7, printer.Quantity);
}
