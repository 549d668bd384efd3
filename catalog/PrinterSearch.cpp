#include "catalog/PrinterSearch.h"

#include <optional>

#include "catalog/Conversions.h"
#include "catalog/PrinterRow.h"

std::vector<TPrinter> PrinterArray;

namespace {

// Writes only what differs: a repeated search over an unchanged table then reads the snapshot
// instead of rewriting it, and a slot's strings keep their capacity, so nothing is allocated.
void Store(std::string& slot, std::string_view text) {
    if (slot != text) slot.assign(text);
}

// The table has already read each number; a text that is not one is reported with the
// conversion's own error.
void Store(std::int32_t& slot, const TPrinterRow& row, TPrinterColumn column) {
    const int i = NumericIndex(column);
    if (!(row.parsed & (1u << i))) StrToInt(row.Text(column));  // throws
    slot = row.numbers[i];
}

void ReadRow(const TPrinterTable& table, int index, TPrinterRow& row, TPrinter& printer) {
    table.ReadRow(index, row);
    Store(printer.Name, row.Text(TPrinterColumn::Name));
    Store(printer.Manufacturer, row.Text(TPrinterColumn::Manufacturer));
    Store(printer.PrinterType, row.Text(TPrinterColumn::PrinterType));
    Store(printer.Speed, row, TPrinterColumn::Speed);
    Store(printer.Price, row, TPrinterColumn::Price);
    Store(printer.Quantity, row, TPrinterColumn::Quantity);
}

void AppendEntry(std::string& result, int row, const TPrinter& printer) {
    AppendInt(result, row);
    result.append(") ").append(printer.Name).append("\r    ").append(printer.Manufacturer);
    result.append(", ");
    AppendInt(result, printer.Speed);
    result.append(" стр/мин, ");
    AppendInt(result, printer.Price);
    result.append(" руб\r\r");
}

}  // namespace

std::string FindPrinters(const TPrinterTable& table, std::string_view wantedType,
                         std::string_view maxPrice) {
    const int rowCount = table.RowCount();
    PrinterArray.resize(static_cast<std::size_t>(rowCount));
    // A bad maximum is reported only after every row has been read, but knowing it up front
    // lets each row be matched in the same pass that copies it.
    const std::optional<std::int32_t> maximum = TryStrToInt(maxPrice);

    std::string result;
    TPrinterRow row;
    for (int index = 1; index < rowCount; ++index) {
        TPrinter& printer = PrinterArray[index];
        ReadRow(table, index, row, printer);
        if (maximum && printer.Quantity > 0 && printer.Price <= *maximum &&
            printer.PrinterType == wantedType) {
            AppendEntry(result, index, printer);
        }
    }
    if (!maximum) StrToInt(maxPrice);  // throws its conversion error
    return result;
}
