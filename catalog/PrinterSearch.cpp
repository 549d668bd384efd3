#include "catalog/PrinterSearch.h"

#include <optional>

#include "catalog/Conversions.h"

std::vector<TPrinter> PrinterArray;

namespace {

constexpr int Col(TPrinterColumn column) {
    return ColumnIndex(column);
}

// Writes only what differs: a repeated search over an unchanged table then reads the snapshot
// instead of rewriting it, and a slot's strings keep their capacity, so nothing is allocated.
void Store(std::string& slot, std::string_view text) {
    if (slot != text) slot.assign(text);
}

void Store(std::int32_t& slot, std::string_view text) {
    const std::int32_t value = StrToInt(text);
    if (slot != value) slot = value;
}

void ReadRow(const TPrinterTable& table, int row, TPrinter& printer) {
    const auto cells = table.Row(row);
    Store(printer.Name, cells[Col(TPrinterColumn::Name)]);
    Store(printer.Manufacturer, cells[Col(TPrinterColumn::Manufacturer)]);
    Store(printer.PrinterType, cells[Col(TPrinterColumn::PrinterType)]);
    Store(printer.Speed, cells[Col(TPrinterColumn::Speed)]);
    Store(printer.Price, cells[Col(TPrinterColumn::Price)]);
    Store(printer.Quantity, cells[Col(TPrinterColumn::Quantity)]);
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
    for (int row = 1; row < rowCount; ++row) {
        TPrinter& printer = PrinterArray[row];
        ReadRow(table, row, printer);
        if (maximum && printer.Quantity > 0 && printer.Price <= *maximum &&
            printer.PrinterType == wantedType) {
            AppendEntry(result, row, printer);
        }
    }
    if (!maximum) StrToInt(maxPrice);  // throws its conversion error
    return result;
}
