#include "catalog/PrinterSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalog/Conversions.h"
#include "catalog/Exceptions.h"
#include "catalog/PrinterPage.h"
#include "catalog/PrinterRow.h"

TPrinterArray PrinterArray;

namespace {

constexpr int kRows = TPrinterPage::kRows;

// One entry of the result. Describe is the one description of its pieces in order: measuring an
// entry and writing it both follow from it.
struct TEntry {
    int row;
    std::string_view name;
    std::string_view manufacturer;
    std::int32_t speed;
    std::int32_t price;
};

// An entry as far as its length goes: the length of its two texts together stands for them.
struct TEntryLengths {
    int row;
    std::size_t name;
    std::size_t manufacturer;
    std::int32_t speed;
    std::int32_t price;
};

template <typename Entry, typename Out>
void Describe(const Entry& entry, Out& out) {
    out.Number(entry.row);
    out.Text(") ");
    out.Text(entry.name);
    out.Text("\r    ");
    out.Text(entry.manufacturer);
    out.Text(", ");
    out.Number(entry.speed);
    out.Text(" стр/мин, ");
    out.Number(entry.price);
    out.Text(" руб\r\r");
}

// The digits of `value` in decimal, and its minus sign: from the position of its highest bit,
// corrected by one comparison, rather than a division for every digit.
std::size_t DecimalLength(std::int32_t value) {
    static constexpr std::uint32_t kPowersOfTen[] = {
        1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // 1233 / 4096 is just above log10(2): this is the digit count or one more.
    // 0 counts as 1, which has as many digits; no other value changes its count by it.
    const std::uint32_t counted = magnitude | 1u;
    const int guess = (32 - std::countl_zero(counted)) * 1233 >> 12;
    const int digits = guess + 1 - static_cast<int>(counted < kPowersOfTen[guess]);
    return static_cast<std::size_t>(digits) + (value < 0 ? 1 : 0);
}

class TLengthCounter {
public:
    void Text(std::string_view text) { length_ += text.size(); }
    void Text(std::size_t length) { length_ += length; }
    void Number(std::int32_t value) { length_ += DecimalLength(value); }
    std::size_t Length() const { return length_; }

private:
    std::size_t length_ = 0;
};

// Writes into a text that TLengthCounter has measured, so it never passes its end.
class TEntryWriter {
public:
    explicit TEntryWriter(char* out) : out_(out) {}
    void Text(std::string_view text) {
        Copy(text.data(), text.size());
        out_ += text.size();
    }
    void Number(std::int32_t value) { out_ = std::to_chars(out_, out_ + 11, value).ptr; }

private:
    // Texts of an entry are mostly short: copied in two overlapping pieces of fixed length,
    // which compile to plain moves, instead of a call to memcpy each.
    void Copy(const char* from, std::size_t size) {
        if (size > 32) {
            std::memcpy(out_, from, size);
        } else if (size >= 16) {
            std::memcpy(out_, from, 16);
            std::memcpy(out_ + size - 16, from + size - 16, 16);
        } else if (size >= 8) {
            std::memcpy(out_, from, 8);
            std::memcpy(out_ + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(out_, from, 4);
            std::memcpy(out_ + size - 4, from + size - 4, 4);
        } else {
            for (std::size_t i = 0; i < size; ++i) out_[i] = from[i];  // an empty text may be null
        }
    }

    char* out_;
};

// Calls visit(page, firstRow, from, to) for every block of the data rows of `pages`, rows
// 1 to `rows` - 1; `page` is null where no row of the block was ever written.
template <typename Visit>
void ForEachBlock(const TPrinterArray::TPages& pages, int rows, Visit visit) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int firstRow = static_cast<int>(i) * kRows;
        const int from = i == 0 ? 1 : 0;
        const int to = std::min(kRows, rows - firstRow);
        if (from < to) visit(pages[i].get(), firstRow, from, to);
    }
}

// The first data row whose speed, price or quantity is not an integer, or `rows`.
int FirstUnreadableRow(const TPrinterArray::TPages& pages, int rows) {
    int failed = rows;
    ForEachBlock(pages, rows, [&](const TPrinterPage* page, int firstRow, int from, int to) {
        if (failed < rows) return;
        const int row = page ? page->FirstUnreadableRow(from) : from;
        if (row < to) failed = firstRow + row;
    });
    return failed;
}

// Reports the first number of `row` that is not an integer, after the snapshot has taken the
// rows read so far.
[[noreturn]] void Fail(const TPrinterArray::TPages& pages, int rows, int row) {
    const TPrinterPage* page = pages[static_cast<std::size_t>(row / kRows)].get();
    TPrinterRow texts{};
    if (page) page->ReadRow(row % kRows, texts);
    int numbersRead = 0;
    while (texts.parsed & (1u << numbersRead)) ++numbersRead;
    PrinterArray.TakeUntil(pages, static_cast<std::size_t>(rows), static_cast<std::size_t>(row),
                           numbersRead);
    const int col = ColumnIndex(TPrinterColumn::Speed) + numbersRead;
    throw EConvertError(NotAnIntegerMessage(texts.texts[col]), TCellAddress{col, row});
}

}  // namespace

std::string FindPrinters(const TPrinterTable& table, std::string_view wantedType,
                         std::string_view maxPrice) {
    const int rows = table.RowCount();
    TPrinterArray::TPages pages = table.SharePages(rows);
    if (const int failed = FirstUnreadableRow(pages, rows); failed < rows) {
        Fail(pages, rows, failed);
    }
    PrinterArray.Take(std::move(pages), static_cast<std::size_t>(rows));
    const std::int32_t maximum = StrToInt(maxPrice);

    // The matches are found and measured first, then written into a text allocated once at
    // its full length: growing it as it goes would copy it and touch fresh memory each time.
    // A match's numbers are kept with it, so that writing it reads only the row's texts.
    struct TMatch {
        int row;
        std::int32_t speed;
        std::int32_t price;
    };
    std::vector<TMatch> matches;
    // Room for every row: only the part the matches fill is ever touched.
    matches.reserve(static_cast<std::size_t>(rows));
    TLengthCounter counter;
    const auto answers = [maximum](std::int32_t, std::int32_t price, std::int32_t quantity) {
        return (quantity > 0) & (price <= maximum);
    };
    const TPrinterArray::TPages& taken = PrinterArray.Pages();
    ForEachBlock(taken, rows, [&](const TPrinterPage* page, int firstRow, int from, int to) {
        const std::size_t next = static_cast<std::size_t>(firstRow / kRows) + 1;
        if (next < taken.size() && taken[next]) taken[next]->PrefetchSelection();
        std::array<std::uint8_t, kRows> selected;
        const int count = page->SelectRows(wantedType, from, to, answers, selected);
        for (int i = 0; i < count; ++i) {
            const int row = selected[i];
            // The two texts' lengths come added up: the name's stands for both.
            const TMatch match{firstRow + row, page->Number(row, TPrinterColumn::Speed),
                               page->Number(row, TPrinterColumn::Price)};
            Describe(TEntryLengths{match.row, page->NameAndManufacturerLength(row), 0, match.speed,
                                   match.price},
                     counter);
            matches.push_back(match);
        }
    });
    std::string result(counter.Length(), '\0');
    TEntryWriter writer(result.data());
    constexpr std::size_t kAhead = 16;  // the rows asked for before they are written
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i + kAhead < matches.size()) {
            const int ahead = matches[i + kAhead].row;
            taken[static_cast<std::size_t>(ahead / kRows)]->Prefetch(ahead % kRows);
        }
        const TMatch& match = matches[i];
        const TPrinterPage& page = *taken[static_cast<std::size_t>(match.row / kRows)];
        const auto [name, manufacturer] = page.NameAndManufacturer(match.row % kRows);
        Describe(TEntry{match.row, name, manufacturer, match.speed, match.price}, writer);
    }
    return result;
}
