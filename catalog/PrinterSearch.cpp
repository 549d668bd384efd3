#include "catalog/PrinterSearch.h"

#include "catalog/Conversions.h"

std::vector<TPrinter> PrinterArray;

namespace {

void ReadRow(const TPrinterTable& table, int row, TPrinter& printer) {
    // assign() reuses the capacity the slot already has, so a repeated search allocates nothing.
    printer.Name.assign(table.Cell(ColumnIndex(TPrinterColumn::Name), row));
    printer.Manufacturer.assign(table.Cell(ColumnIndex(TPrinterColumn::Manufacturer), row));
    printer.PrinterType.assign(table.Cell(ColumnIndex(TPrinterColumn::PrinterType), row));
    printer.Speed = StrToInt(table.Cell(ColumnIndex(TPrinterColumn::Speed), row));
    printer.Price = StrToInt(table.Cell(ColumnIndex(TPrinterColumn::Price), row));
    printer.Quantity = StrToInt(table.Cell(ColumnIndex(TPrinterColumn::Quantity), row));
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
    for (int row = 1; row < rowCount; ++row) ReadRow(table, row, PrinterArray[row]);
    const std::int32_t maximum = StrToInt(maxPrice);

    std::string result;
    for (int row = 1; row < rowCount; ++row) {
        const TPrinter& printer = PrinterArray[row];
        if (printer.PrinterType == wantedType && printer.Quantity > 0 && printer.Price <= maximum) {
            AppendEntry(result, row, printer);
        }
    }
    return result;
}
