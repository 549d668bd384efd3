// Made-up but plausible printer rows for the benchmarks: five types in shop-like proportions, a
// dozen manufacturers, model names of 15 to 40 characters, rouble prices and stock counts.
// Row r depends only on the seed and r, so every run and every store sees the same rows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "catalog/Printer.h"
#include "catalog/PrinterTable.h"

// The seed of the catalogue that every benchmark generates, so that all of them measure the
// same rows.
inline constexpr std::uint64_t kCatalogueSeed = 0x5EED'2024'0001;

class TTableGenerator {
public:
    static constexpr std::array<std::string_view, 5> kTypes = {
        "Лазерный", "Струйный", "Светодиодный", "Матричный", "Термический",
    };

    explicit TTableGenerator(std::uint64_t seed) : seed_(seed) {}

    // The printer of data row `row` (1 and up).
    TPrinter Row(int row) const;

    // SetUpTable, RowCount rows + 1, and every cell of rows 1 to `rows` written with SetCell.
    void Fill(TPrinterTable& table, int rows) const;

private:
    std::uint64_t seed_;
};
