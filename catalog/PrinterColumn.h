// The six columns of the printer table, in the order they stand on screen, and which of them
// hold numbers. Names only: headers and widths belong to the table's set-up.
#pragma once

#include <iterator>

enum class TPrinterColumn : int {
    Name = 0,
    Manufacturer = 1,
    PrinterType = 2,
    Speed = 3,
    Price = 4,
    Quantity = 5,
};

inline constexpr int kPrinterColumnCount = 6;

// The columns of integers, in the order the search reads them as numbers.
inline constexpr TPrinterColumn kNumericColumns[] = {
    TPrinterColumn::Speed,
    TPrinterColumn::Price,
    TPrinterColumn::Quantity,
};

inline constexpr int kNumericColumnCount = static_cast<int>(std::size(kNumericColumns));

constexpr int ColumnIndex(TPrinterColumn column) {
    return static_cast<int>(column);
}

// The place of a numeric column in kNumericColumns, or -1 for a column of text.
constexpr int NumericIndex(TPrinterColumn column) {
    for (int i = 0; i < kNumericColumnCount; ++i) {
        if (kNumericColumns[i] == column) return i;
    }
    return -1;
}
