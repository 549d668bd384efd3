#include "catalog/PrinterPage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "catalog/Conversions.h"

namespace {

const char* ReadLength(const char* p, std::uint32_t& length) {
    std::uint32_t value = 0;
    int shift = 0;
    unsigned char byte;
    do {
        byte = static_cast<unsigned char>(*p++);
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    length = value;
    return p;
}

void AppendLength(std::string& out, std::size_t length) {
    while (length >= 0x80) {
        out.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
}

}  // namespace

void TPrinterPage::ReadRow(int rowInPage, TPrinterRow& row) const {
    const std::uint32_t begin = RowBegin(rowInPage);
    if (begin == rowEnds_[rowInPage]) {
        row.texts.fill({});
        row.parsed = 0;
        return;
    }
    const char* p = bytes_.data() + begin;
    std::uint32_t lengths[kPrinterColumnCount];
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    unsigned highBits = 0;
    for (int col = 0; col < kPrinterColumnCount; ++col) highBits |= bytes[col];
    if ((highBits & 0x80) == 0) {
        // The usual row: six cells shorter than 128 bytes, one length byte each.
        for (int col = 0; col < kPrinterColumnCount; ++col) lengths[col] = bytes[col];
        p += kPrinterColumnCount;
    } else {
        for (std::uint32_t& length : lengths) p = ReadLength(p, length);
    }
    for (int col = 0; col < kPrinterColumnCount; ++col) {
        row.texts[col] = std::string_view(p, lengths[col]);
        p += lengths[col];
    }
    row.numbers = numbers_[rowInPage];
    row.parsed = parsed_[rowInPage];
}

std::string_view TPrinterPage::Cell(int rowInPage, int col) const {
    TPrinterRow row;
    ReadRow(rowInPage, row);
    return row.texts[col];
}

void TPrinterPage::SetCells(int rowInPage, int firstCol, std::span<const std::string_view> texts) {
    TPrinterRow row;
    ReadRow(rowInPage, row);
    for (std::size_t i = 0; i < texts.size(); ++i) row.texts[firstCol + i] = texts[i];

    // Reused from row to row: a paste writes rows by the million. The page is written from the
    // window's thread only, but a thread of its own costs nothing to give each one.
    thread_local std::string encoded;
    encoded.clear();
    bool empty = true;
    std::size_t textBytes = 0;
    for (std::string_view cell : row.texts) {
        empty = empty && cell.empty();
        textBytes += cell.size();
    }
    if (!empty) {
        encoded.reserve(textBytes + std::size_t{2} * kPrinterColumnCount);
        for (std::string_view cell : row.texts) AppendLength(encoded, cell.size());
        for (std::string_view cell : row.texts) encoded.append(cell);
    }
    // The numbers are read before the bytes move: a text may lie in this page.
    // The numeric columns written: numbers[i] for column Speed + i, from `first` to `last`.
    std::array<std::optional<std::int32_t>, kNumericColumnCount> numbers;
    const int firstNumeric = ColumnIndex(TPrinterColumn::Speed);
    const int first = std::max(0, firstCol - firstNumeric);
    const int last = std::min(kNumericColumnCount - 1,
                              firstCol + static_cast<int>(texts.size()) - 1 - firstNumeric);
    for (int numeric = first; numeric <= last; ++numeric)
        numbers[numeric] = TryStrToInt(texts[firstNumeric + numeric - firstCol]);

    const std::uint32_t begin = RowBegin(rowInPage);
    ReplaceBytes(begin, rowEnds_[rowInPage] - begin, encoded);
    const auto delta = static_cast<std::uint32_t>(encoded.size()) - (rowEnds_[rowInPage] - begin);
    if (delta != 0) {
        for (int i = rowInPage; i < kRows; ++i) rowEnds_[i] += delta;  // wraps when shorter
    }

    for (int numeric = first; numeric <= last; ++numeric) {
        const auto bit = static_cast<std::uint8_t>(1u << numeric);
        const std::optional<std::int32_t>& number = numbers[numeric];
        numbers_[rowInPage][numeric] = number.value_or(0);
        parsed_[rowInPage] = static_cast<std::uint8_t>(number ? parsed_[rowInPage] | bit
                                                              : parsed_[rowInPage] & ~bit);
    }
}

void TPrinterPage::ReplaceBytes(std::uint32_t begin, std::uint32_t oldLength,
                                std::string_view bytes) {
    const std::size_t oldSize = bytes_.size();
    const std::size_t newSize = oldSize - oldLength + bytes.size();
    if (newSize > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("printer table: too much text in one block of rows");
    }
    const std::size_t tail = oldSize - begin - oldLength;
    if (newSize > bytes_.capacity()) {
        // Grow by an eighth rather than doubling: the table's memory stays close to its text.
        bytes_.reserve(newSize + newSize / 8 + 64);
    }
    if (newSize > oldSize) bytes_.resize(newSize);
    std::memmove(bytes_.data() + begin + bytes.size(), bytes_.data() + begin + oldLength, tail);
    if (!bytes.empty()) std::memcpy(bytes_.data() + begin, bytes.data(), bytes.size());
    if (newSize < oldSize) bytes_.resize(newSize);
}
