#include "catalog/PrinterSearch.h"

#include <utility>

#include "catalog/Conversions.h"
#include "catalog/Exceptions.h"

TPrinterArray PrinterArray;

TSearchResult SearchPrinters(const TPrinterTable& table, std::string_view wantedType,
                             std::string_view maxPrice) {
    const int rows = table.RowCount();
    if (auto failed = PrinterArray.Take(table.SharePages(rows), static_cast<std::size_t>(rows))) {
        throw EConvertError(NotAnIntegerMessage(failed->text),
                            TCellAddress{failed->col, failed->row});
    }
    const std::int32_t maximum = StrToInt(maxPrice);
    TSearchResult result{PrinterArray.Select(wantedType, maximum), {}};
    result.text = PrinterArray.Entries(result.found);
    return result;
}

std::string FindPrinters(const TPrinterTable& table, std::string_view wantedType,
                         std::string_view maxPrice) {
    return SearchPrinters(table, wantedType, maxPrice).text;
}
