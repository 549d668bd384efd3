// One row of the printer table read at once: its six texts, and its three numbers as the table
// read them when they were written. A view: it owns nothing, and lasts until the table changes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "catalog/PrinterColumn.h"

struct TPrinterRow {
    std::array<std::string_view, kPrinterColumnCount> texts;
    // numbers[i] is what StrToInt gives for column kNumericColumns[i], valid where bit i of
    // `parsed` is set; a clear bit means the text is not an integer.
    std::array<std::int32_t, kNumericColumnCount> numbers;
    unsigned parsed = 0;
};
