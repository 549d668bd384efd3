// A block of kRows consecutive rows of the printer table: the rows' texts packed back to back,
// each row's three numbers already read, and each row's type as a small number for the search.
// It knows nothing of RowCount or of the rows around it; sharing it is the table's business.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/PrinterColumn.h"
#include "catalog/PrinterRow.h"

class TPrinterPage {
public:
    // A row's place in its page is kept in one byte (SelectRows' `rows`), and the page's sets of
    // rows are whole 64-bit words.
    static constexpr int kRows = 256;
    static_assert(kRows <= 256 && kRows % 64 == 0);

    std::string_view Cell(int rowInPage, int col) const;
    void ReadRow(int rowInPage, TPrinterRow& row) const;
    // Writes texts[i] into column firstCol + i of the row, encoding the row once. Throws
    // std::length_error when the page's texts would pass 4 GiB.
    void SetCells(int rowInPage, int firstCol, std::span<const std::string_view> texts);
    // About how much memory the block holds, in bytes.
    std::size_t Bytes() const;
    // Whether any row holds a text.
    bool HasText() const { return !bytes_.empty(); }
    // Whether columns firstCol to lastCol of the row hold a text, without reading the texts.
    bool HasText(int rowInPage, int firstCol, int lastCol) const;
    // Rows `from` to `from` + `count` - 1 of `source` as rows `at` onwards of this page, which
    // must have no text from `at` on: their bytes and numbers copied as they are, without
    // encoding them again. Throws as SetCells does; the page is then not to be used.
    void CopyRows(int at, const TPrinterPage& source, int from, int count);

    // The first row at or after `from` with a speed, price or quantity that is not an integer
    // (a row never written has none), or kRows when there is no such row.
    int FirstUnreadableRow(int from) const;
    // What StrToInt gives for a numeric column of the row; 0 where the text is not an integer.
    std::int32_t Number(int rowInPage, TPrinterColumn column) const {
        return numbers_[NumericIndex(column)][rowInPage];
    }
    // The rows in [from, to) whose type is `type`, compared byte for byte with Cell's text (a
    // row never written has the empty type), and whose numbers pass test(speed, price, quantity)
    // (0 stands for a text that is not an integer): written into `rows` in order; returns how
    // many there are.
    template <typename Test>
    int SelectRows(std::string_view type, int from, int to, Test test,
                   std::array<std::uint8_t, kRows>& rows) const;
    // The first two texts of a row, as Cell gives them, without reading the others.
    std::pair<std::string_view, std::string_view> NameAndManufacturer(int rowInPage) const;

private:
    // The snapshot's search reads the layout itself: what it needs of it is here, below.
    friend class TPrinterArray;

    // NameAndManufacturer's two lengths added up, without reading the row's bytes.
    std::size_t NameAndManufacturerLength(int rowInPage) const {
        const std::uint16_t length = nameAndManufacturerLengths_[rowInPage];
        if (length != kLongNameAndManufacturer) return length;
        const auto [name, manufacturer] = NameAndManufacturer(rowInPage);
        return name.size() + manufacturer.size();
    }
    // Where the row's bytes begin, or null for a row without any (never written, or emptied):
    // what NameAndManufacturerAt reads, so that a reader can ask for the bytes ahead of reading
    // them.
    const char* RowBytes(int rowInPage) const {
        if (rowInPage >= storedRows_) return nullptr;
        const std::uint32_t begin = RowBegin(rowInPage);
        return begin == rowEnds_[rowInPage] ? nullptr : bytes_.data() + begin;
    }
    // NameAndManufacturer of the row whose bytes RowBytes gave.
    static std::pair<std::string_view, std::string_view> NameAndManufacturerAt(const char* bytes);

    // A set of the page's rows, one bit each.
    class TRowSet {
    public:
        TRowSet() = default;
        void Add(int rowInPage) { words_[rowInPage / 64] |= std::uint64_t{1} << (rowInPage % 64); }
        void Remove(int rowInPage) {
            words_[rowInPage / 64] &= ~(std::uint64_t{1} << (rowInPage % 64));
        }
        // Rows 64 * word to 64 * word + 63, one bit each, the first lowest.
        std::uint64_t Word(int word) const { return words_[word]; }
        // The first row in the set at or after `from`, or kRows.
        int First(int from) const;
        // The rows from `from` up to but not including `to`.
        static TRowSet Range(int from, int to);

    private:
        static constexpr int kWords = kRows / 64;
        std::array<std::uint64_t, kWords> words_{};
    };

    // A type that has its number in types_ is kept there once and not in the row's bytes;
    // kInline means the row holds its type text itself, or is a row never written. A type is
    // given a number when it is first written and keeps it, so an inline type is never one
    // that has a number.
    static constexpr std::uint8_t kInline = 0;
    static constexpr std::size_t kMaxTypes = 255;
    static constexpr std::size_t kLongestSharedType = 64;
    static constexpr int kTypeColumn = ColumnIndex(TPrinterColumn::PrinterType);

    // Where a row's bytes begin, for a row up to storedRows_.
    std::uint32_t RowBegin(int rowInPage) const {
        return rowInPage == 0 ? 0 : rowEnds_[rowInPage - 1];
    }
    // Where any row's bytes end.
    std::uint32_t RowEnd(int rowInPage) const {
        return rowInPage < storedRows_ ? rowEnds_[rowInPage]
                                       : static_cast<std::uint32_t>(bytes_.size());
    }
    static TRowSet AllRows();
    std::uint8_t TypeNumberFor(std::string_view type) const;
    void WriteRow(int rowInPage, std::span<const std::string_view, kPrinterColumnCount> texts);
    // Puts `bytes` in place of the oldLength bytes at `begin`. rowsSoFar is, for a row appended
    // after every row that holds bytes, how many rows the block holds up to it, and 0 otherwise.
    void ReplaceBytes(std::uint32_t begin, std::uint32_t oldLength, std::string_view bytes,
                      int rowsSoFar = 0);
    // Sets the row's parsed_ bits and, from them, whether unreadable_ holds it.
    void SetParsed(int rowInPage, std::uint8_t parsed);

    // A row is its six lengths as base-128 varints, then its texts (the type's only when it is
    // kInline); a row never written takes no bytes at all. rowEnds_[i] is where row i ends, for
    // the rows below storedRows_; the rows from storedRows_ on hold no bytes, and their ends are
    // not kept, so that a row written after the last one with bytes, as a paste writes them,
    // is appended without touching the rows after it.
    std::vector<char> bytes_;
    std::array<std::uint32_t, kRows> rowEnds_{};
    int storedRows_ = 0;
    // Column by column, so that the search reads only what it compares.
    std::array<std::array<std::int32_t, kRows>, kNumericColumnCount> numbers_{};
    std::array<std::uint8_t, kRows> parsed_{};  // bit i: numbers_[i] holds an integer's value
    static_assert(kNumericColumnCount <= 8);
    TRowSet unreadable_ = AllRows();  // the rows whose parsed_ lacks a bit
    std::array<std::uint8_t, kRows> typeNumbers_{};
    // What NameAndManufacturerLength gives, or kLongNameAndManufacturer from that length up.
    static constexpr std::uint16_t kLongNameAndManufacturer = 0xFFFF;
    std::array<std::uint16_t, kRows> nameAndManufacturerLengths_{};
    // types_[n - 1] is the text of type number n. A number stays once given, whether rows
    // still use it or not; past kMaxTypes, new types stay inline, and so does the empty type.
    std::vector<std::string> types_;
};

template <typename Test>
int TPrinterPage::SelectRows(std::string_view type, int from, int to, Test test,
                             std::array<std::uint8_t, kRows>& rows) const {
    const std::uint8_t number = TypeNumberFor(type);
    const auto& [speeds, prices, quantities] = numbers_;
    int count = 0;
    if (number == kInline) {
        // A type without a number can only be a row's own text, or the empty type of a row
        // never written: compared row by row.
        for (int row = from; row < to; ++row) {
            if (typeNumbers_[row] == kInline && Cell(row, kTypeColumn) == type &&
                test(speeds[row], prices[row], quantities[row])) {
                rows[count++] = static_cast<std::uint8_t>(row);
            }
        }
        return count;
    }
    // A flag for every row of the page in one loop without a branch, the flags packed eight to
    // a byte, and only the rows whose bit is set visited.
    std::array<std::uint8_t, kRows> flags;
    for (int row = 0; row < kRows; ++row) {
        flags[row] = static_cast<std::uint8_t>(
            static_cast<unsigned>(typeNumbers_[row] == number) &
            static_cast<unsigned>(test(speeds[row], prices[row], quantities[row])));
    }
    const TRowSet range = TRowSet::Range(from, to);
    for (int word = 0; word < kRows / 64; ++word) {
        std::uint64_t bits = 0;
        for (int byte = 0; byte < 8; ++byte) {
            std::uint64_t eight;
            std::memcpy(&eight, &flags[word * 64 + byte * 8], sizeof eight);
            // Eight flags of 0 or 1 gathered into the top byte, the first flag lowest.
            bits |= (eight * 0x0102040810204080ull) >> 56 << (byte * 8);
        }
        for (bits &= range.Word(word); bits != 0; bits &= bits - 1) {
            rows[count++] = static_cast<std::uint8_t>(word * 64 + std::countr_zero(bits));
        }
    }
    return count;
}
