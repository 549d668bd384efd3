// A block of consecutive rows of the printer table, stored compactly: the rows' texts back to
// back in one buffer, each row led by the lengths of its six cells. Only the table uses it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/PrinterRow.h"

class TPrinterPage {
public:
    static constexpr int kRows = 256;

    std::string_view Cell(int rowInPage, int col) const;
    void ReadRow(int rowInPage, TPrinterRow& row) const;
    // Writes texts[i] into column firstCol + i of the row, encoding the row once. Throws
    // std::length_error when the page's texts would pass 4 GiB.
    void SetCells(int rowInPage, int firstCol, std::span<const std::string_view> texts);

private:
    std::uint32_t RowBegin(int rowInPage) const {
        return rowInPage == 0 ? 0 : rowEnds_[rowInPage - 1];
    }
    void ReplaceBytes(std::uint32_t begin, std::uint32_t oldLength, std::string_view bytes);

    // A row is its six lengths as base-128 varints, then the texts; a row never written takes
    // no bytes at all. rowEnds_[i] is where row i ends in bytes_.
    std::vector<char> bytes_;
    std::array<std::uint32_t, kRows> rowEnds_{};
    std::array<std::array<std::int32_t, kNumericColumnCount>, kRows> numbers_{};
    std::array<std::uint8_t, kRows> parsed_{};
};
