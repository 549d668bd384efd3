#include "catalog/PrinterPage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "catalog/Conversions.h"

namespace {

constexpr int kNameCol = ColumnIndex(TPrinterColumn::Name);
constexpr int kManufacturerCol = ColumnIndex(TPrinterColumn::Manufacturer);
constexpr int kTypeCol = ColumnIndex(TPrinterColumn::PrinterType);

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

// The six lengths at `p`; returns where the texts begin.
const char* ReadLengths(const char* p, std::uint32_t (&lengths)[kPrinterColumnCount]) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    unsigned highBits = 0;
    for (int col = 0; col < kPrinterColumnCount; ++col) highBits |= bytes[col];
    if ((highBits & 0x80) == 0) {
        // The usual row: six cells shorter than 128 bytes, one length byte each.
        for (int col = 0; col < kPrinterColumnCount; ++col) lengths[col] = bytes[col];
        return p + kPrinterColumnCount;
    }
    for (std::uint32_t& length : lengths) p = ReadLength(p, length);
    return p;
}

std::size_t LengthBytes(std::size_t length) {
    std::size_t bytes = 1;
    for (; length >= 0x80; length >>= 7) ++bytes;
    return bytes;
}

char* PutLength(char* out, std::size_t length) {
    while (length >= 0x80) {
        *out++ = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    *out++ = static_cast<char>(length);
    return out;
}

}  // namespace

int TPrinterPage::TRowSet::First(int from) const {
    for (int word = from / 64; word < kWords; ++word) {
        std::uint64_t bits = words_[word];
        if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
        if (bits != 0) return word * 64 + std::countr_zero(bits);
    }
    return kRows;
}

TPrinterPage::TRowSet TPrinterPage::TRowSet::Range(int from, int to) {
    TRowSet rows;
    for (int word = 0; word < kWords; ++word) {
        const int low = std::max(from, word * 64);
        const int high = std::min(to, word * 64 + 64);
        if (low >= high) continue;
        const std::uint64_t ones =
            high - low == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (high - low)) - 1;
        rows.words_[word] = ones << (low - word * 64);
    }
    return rows;
}

TPrinterPage::TRowSet TPrinterPage::AllRows() {
    return TRowSet::Range(0, kRows);
}

void TPrinterPage::ReadRow(int rowInPage, TPrinterRow& row) const {
    for (int i = 0; i < kNumericColumnCount; ++i) row.numbers[i] = numbers_[i][rowInPage];
    row.parsed = parsed_[rowInPage];
    const char* const bytes = RowBytes(rowInPage);
    if (bytes == nullptr) {
        row.texts.fill({});
        return;
    }
    std::uint32_t lengths[kPrinterColumnCount];
    const char* p = ReadLengths(bytes, lengths);
    for (int col = 0; col < kPrinterColumnCount; ++col) {
        row.texts[col] = std::string_view(p, lengths[col]);
        p += lengths[col];
    }
    if (const std::uint8_t type = typeNumbers_[rowInPage]; type != kInline) {
        row.texts[kTypeCol] = types_[type - 1];
    }
}

std::pair<std::string_view, std::string_view> TPrinterPage::NameAndManufacturer(
    int rowInPage) const {
    return NameAndManufacturerAt(RowBytes(rowInPage));
}

std::pair<std::string_view, std::string_view> TPrinterPage::NameAndManufacturerAt(
    const char* bytes) {
    if (bytes == nullptr) return {};
    std::uint32_t lengths[kPrinterColumnCount];
    const char* p = ReadLengths(bytes, lengths);
    return {std::string_view(p, lengths[kNameCol]),
            std::string_view(p + lengths[kNameCol], lengths[kManufacturerCol])};
}

std::string_view TPrinterPage::Cell(int rowInPage, int col) const {
    TPrinterRow row;
    ReadRow(rowInPage, row);
    return row.texts[col];
}

bool TPrinterPage::HasText(int rowInPage, int firstCol, int lastCol) const {
    const char* const bytes = RowBytes(rowInPage);
    if (bytes == nullptr) return false;
    // A numbered type is never the empty one.
    if (typeNumbers_[rowInPage] != kInline && firstCol <= kTypeCol && kTypeCol <= lastCol)
        return true;
    std::uint32_t lengths[kPrinterColumnCount];
    ReadLengths(bytes, lengths);
    for (int col = firstCol; col <= lastCol; ++col) {
        if (lengths[col] != 0) return true;
    }
    return false;
}

int TPrinterPage::FirstUnreadableRow(int from) const {
    return unreadable_.First(from);
}

std::uint8_t TPrinterPage::TypeNumberFor(std::string_view type) const {
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (types_[i] == type) return static_cast<std::uint8_t>(i + 1);
    }
    return kInline;
}

void TPrinterPage::SetCells(int rowInPage, int firstCol, std::span<const std::string_view> texts) {
    if (texts.size() == kPrinterColumnCount) {
        WriteRow(rowInPage, texts.first<kPrinterColumnCount>());
        return;
    }
    TPrinterRow row;
    ReadRow(rowInPage, row);
    std::copy(texts.begin(), texts.end(), row.texts.begin() + firstCol);
    WriteRow(rowInPage, row.texts);
}

// The texts may lie in this page's own bytes or types, which the write moves: everything is
// read out of them before anything changes.
void TPrinterPage::WriteRow(int rowInPage,
                            std::span<const std::string_view, kPrinterColumnCount> texts) {
    std::array<std::int32_t, kNumericColumnCount> numbers{};
    unsigned parsed = 0;
    for (int i = 0; i < kNumericColumnCount; ++i) {
        if (TryStrToInt(texts[ColumnIndex(kNumericColumns[i])], numbers[i])) parsed |= 1u << i;
    }

    const bool empty =
        std::all_of(texts.begin(), texts.end(), [](std::string_view cell) { return cell.empty(); });
    const auto nameAndManufacturer = static_cast<std::uint16_t>(std::min<std::size_t>(
        texts[kNameCol].size() + texts[kManufacturerCol].size(), kLongNameAndManufacturer));
    const std::string_view type = texts[kTypeCol];
    std::uint8_t typeNumber = empty ? kInline : TypeNumberFor(type);
    std::string newType;
    const bool addType = !empty && typeNumber == kInline && !type.empty() &&
                         types_.size() < kMaxTypes && type.size() <= kLongestSharedType;
    if (addType) {
        newType = type;
        typeNumber = static_cast<std::uint8_t>(types_.size() + 1);
    }
    // The texts the row's bytes hold: all but a numbered type.
    const auto stored = [&](int col) {
        return col == kTypeCol && typeNumber != kInline ? std::string_view{} : texts[col];
    };

    // Encoded on the stack when the row is short, as nearly every row is: a paste writes rows
    // by the million, and a heap block for each would cost more than the write.
    std::size_t encodedSize = 0;
    if (!empty) {
        for (int col = 0; col < kPrinterColumnCount; ++col)
            encodedSize += LengthBytes(stored(col).size()) + stored(col).size();
    }
    char shortRow[256];
    std::string longRow;
    if (encodedSize > sizeof shortRow) longRow.resize(encodedSize);
    char* const out = encodedSize > sizeof shortRow ? longRow.data() : shortRow;
    if (!empty) {
        char* p = out;
        for (int col = 0; col < kPrinterColumnCount; ++col) p = PutLength(p, stored(col).size());
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            const std::string_view cell = stored(col);
            if (!cell.empty()) std::memcpy(p, cell.data(), cell.size());
            p += cell.size();
        }
    }
    const std::string_view encoded(out, encodedSize);
    if (addType) types_.reserve(types_.size() + 1);  // so that nothing fails after the bytes move
    if (rowInPage >= storedRows_) {
        // No row from here on holds bytes: the row goes at the end, and only the rows between
        // the last one stored and this one get their ends, once.
        if (!encoded.empty()) {
            const auto begin = static_cast<std::uint32_t>(bytes_.size());
            ReplaceBytes(begin, 0, encoded, rowInPage + 1);
            std::fill(rowEnds_.begin() + storedRows_, rowEnds_.begin() + rowInPage, begin);
            rowEnds_[rowInPage] = static_cast<std::uint32_t>(bytes_.size());
            storedRows_ = rowInPage + 1;
        }
    } else {
        const std::uint32_t begin = RowBegin(rowInPage);
        const std::uint32_t oldLength = rowEnds_[rowInPage] - begin;
        ReplaceBytes(begin, oldLength, encoded);
        const auto delta = static_cast<std::uint32_t>(encoded.size()) - oldLength;
        if (delta != 0) {
            for (int i = rowInPage; i < storedRows_; ++i)
                rowEnds_[i] += delta;  // wraps when shorter
        }
    }

    if (addType) types_.push_back(std::move(newType));
    typeNumbers_[rowInPage] = typeNumber;
    nameAndManufacturerLengths_[rowInPage] = nameAndManufacturer;
    for (int i = 0; i < kNumericColumnCount; ++i) numbers_[i][rowInPage] = numbers[i];
    SetParsed(rowInPage, static_cast<std::uint8_t>(parsed));
}

void TPrinterPage::SetParsed(int rowInPage, std::uint8_t parsed) {
    parsed_[rowInPage] = parsed;
    if (parsed == (1u << kNumericColumnCount) - 1) {
        unreadable_.Remove(rowInPage);
    } else {
        unreadable_.Add(rowInPage);
    }
}

void TPrinterPage::ReplaceBytes(std::uint32_t begin, std::uint32_t oldLength,
                                std::string_view bytes, int rowsSoFar) {
    const std::size_t oldSize = bytes_.size();
    const std::size_t newSize = oldSize - oldLength + bytes.size();
    if (newSize > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("printer table: too much text in one block of rows");
    }
    const std::size_t tail = oldSize - begin - oldLength;
    if (newSize > bytes_.capacity()) {
        // Grow by an eighth rather than doubling: the table's memory stays close to its text.
        // A row appended after all the others, as a paste appends them, makes room for the rows
        // still to come at the length of those so far, at most doubling: a block filled row by
        // row then moves its bytes a few times rather than some forty, and ends near its size.
        std::size_t capacity = newSize + newSize / 8 + 64;
        if (rowsSoFar > 0) {
            const std::size_t expected = newSize / static_cast<std::size_t>(rowsSoFar) * kRows;
            capacity = std::max(newSize + 64, std::min(expected, 2 * newSize));
        }
        bytes_.reserve(capacity);
    }
    if (newSize > oldSize) bytes_.resize(newSize);
    if (tail > 0) {
        std::memmove(bytes_.data() + begin + bytes.size(), bytes_.data() + begin + oldLength, tail);
    }
    if (!bytes.empty()) std::memcpy(bytes_.data() + begin, bytes.data(), bytes.size());
    if (newSize < oldSize) bytes_.resize(newSize);
}

void TPrinterPage::CopyRows(int at, const TPrinterPage& source, int from, int count) {
    if (count <= 0) return;
    // The source's type numbers as this page's. A source that ran out of numbers may hold a
    // short type inline, which would miss its number here: its rows, and rows whose types
    // would not all get a number here, are written one by one.
    std::array<std::uint8_t, kMaxTypes + 1> types{};
    std::array<std::uint8_t, kMaxTypes> newTypes{};  // the source's numbers of types new here
    std::size_t added = 0;
    bool asIs = source.types_.size() < kMaxTypes;
    for (int i = from; asIs && i < from + count; ++i) {
        const std::uint8_t type = source.typeNumbers_[i];
        if (type == kInline || types[type] != kInline) continue;
        std::uint8_t number = TypeNumberFor(source.types_[type - 1]);
        if (number == kInline) {
            if (types_.size() + added >= kMaxTypes) {
                asIs = false;
                break;
            }
            newTypes[added++] = type;
            number = static_cast<std::uint8_t>(types_.size() + added);
        }
        types[type] = number;
    }
    if (!asIs) {
        TPrinterRow row;
        for (int i = 0; i < count; ++i) {
            source.ReadRow(from + i, row);
            WriteRow(at + i, row.texts);
        }
        return;
    }

    const std::uint32_t begin = from == 0 ? 0 : source.RowEnd(from - 1);
    const std::uint32_t end = source.RowEnd(from + count - 1);
    const auto base = static_cast<std::uint32_t>(bytes_.size());
    types_.reserve(types_.size() + added);
    ReplaceBytes(base, 0, std::string_view(source.bytes_.data() + begin, end - begin));
    for (std::size_t n = 0; n < added; ++n) types_.push_back(source.types_[newTypes[n] - 1]);
    // The rows from `at` on hold no bytes: those below it that are not stored end at `base`.
    if (storedRows_ < at) std::fill(rowEnds_.begin() + storedRows_, rowEnds_.begin() + at, base);
    storedRows_ = at + count;
    for (int i = 0; i < count; ++i) {
        const int row = at + i;
        const int sourceRow = from + i;
        rowEnds_[row] = base + (source.RowEnd(sourceRow) - begin);
        for (int n = 0; n < kNumericColumnCount; ++n)
            numbers_[n][row] = source.numbers_[n][sourceRow];
        SetParsed(row, source.parsed_[sourceRow]);
        typeNumbers_[row] = types[source.typeNumbers_[sourceRow]];
        nameAndManufacturerLengths_[row] = source.nameAndManufacturerLengths_[sourceRow];
    }
}

std::size_t TPrinterPage::Bytes() const {
    std::size_t bytes = sizeof(*this) + bytes_.capacity() + types_.capacity() * sizeof(std::string);
    for (const std::string& type : types_) bytes += type.capacity();
    return bytes;
}
