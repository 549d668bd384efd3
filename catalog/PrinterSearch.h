// The search: which printers of a given type, priced at most a given amount, are in stock.
// It snapshots the table into PrinterArray and lists every match as text; it changes no cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/PrinterArray.h"
#include "catalog/PrinterTable.h"

// The last search's snapshot: slot r holds table row r (slot 0, the header's, stays empty). It
// lives from the first search to the end of the program; nothing reads it between searches.
extern TPrinterArray PrinterArray;

// Snapshots rows 1 to RowCount - 1 of `table` into PrinterArray, converting speed, price and
// quantity, then converts `maxPrice`, and returns one entry for every row whose type equals
// `wantedType` exactly, whose quantity is above 0 and whose price is at most the maximum:
//   "<row>) <name>\r    <manufacturer>, <speed> стр/мин, <price> руб\r\r"
// Throws EConvertError for the first text that is not an integer, in row order, columns
// speed, price, quantity, and the maximum price last; the error names the cell, or none for
// the maximum. The table is never changed.
std::string FindPrinters(const TPrinterTable& table, std::string_view wantedType,
                         std::string_view maxPrice);

// FindPrinters with its matches kept as data: the printers found, in row order, whose records
// are PrinterArray's slots until the next search, and the text FindPrinters returns, made from
// them. Same errors.
struct TSearchResult {
    std::vector<TFoundPrinter> found;
    std::string text;
};
TSearchResult SearchPrinters(const TPrinterTable& table, std::string_view wantedType,
                             std::string_view maxPrice);
