// One row of the printer table as the search reads it: the six texts, and the three numeric
// columns already read as integers, so a search over an unchanged table parses nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "catalog/PrinterColumn.h"

struct TPrinterRow {
    std::array<std::string_view, kPrinterColumnCount> texts;
    // numbers[i] is what StrToInt gives for column Speed + i, valid where bit i of `parsed` is
    // set; a clear bit means the text is not an integer.
    std::array<std::int32_t, kNumericColumnCount> numbers;
    unsigned parsed = 0;

    std::string_view Text(TPrinterColumn column) const { return texts[ColumnIndex(column)]; }
};

constexpr int NumericIndex(TPrinterColumn column) {
    return ColumnIndex(column) - ColumnIndex(TPrinterColumn::Speed);
}
