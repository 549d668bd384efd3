#include "catalog/PrinterArray.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "catalog/Conversions.h"
#include "catalog/PrinterPage.h"
#include "catalog/PrinterRow.h"

namespace {

constexpr int kRows = TPrinterPage::kRows;
constexpr int kNameCol = ColumnIndex(TPrinterColumn::Name);
constexpr int kManufacturerCol = ColumnIndex(TPrinterColumn::Manufacturer);
constexpr int kTypeCol = ColumnIndex(TPrinterColumn::PrinterType);

using TRowTexts = std::array<std::string_view, kPrinterColumnCount>;

std::size_t PageCount(std::size_t slots) {
    return (slots + kRows - 1) / kRows;
}

TRowTexts TextsOf(const TPrinterPage* page, int rowInPage) {
    if (page == nullptr) return {};
    TPrinterRow row;
    page->ReadRow(rowInPage, row);
    return row.texts;
}

// Calls visit(page, firstSlot, from, to) for every block of slots 1 to `slots` - 1, `from` and
// `to` within the block; `page` is null where no row of the block was ever written.
template <typename Visit>
void ForEachBlock(const TPrinterArray::TPages& pages, std::size_t slots, Visit visit) {
    const std::size_t blocks = std::min(pages.size(), PageCount(slots));
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t firstSlot = i * kRows;
        const int from = i == 0 ? 1 : 0;
        const int to = static_cast<int>(std::min<std::size_t>(kRows, slots - firstSlot));
        if (from < to) visit(pages[i].get(), firstSlot, from, to);
    }
}

// One entry of the result. Describe is the one description of its pieces in order: measuring an
// entry and writing it both follow from it.
struct TEntry {
    int row;
    std::string_view name;
    std::string_view manufacturer;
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

// The longest int32 in decimal, "-2147483648".
constexpr std::size_t kLongestNumber = 11;

// An entry as far as its length goes: the length of its two texts together stands for them.
struct TEntryLengths {
    int row;
    std::size_t name;
    std::size_t manufacturer;
    std::int32_t speed;
    std::int32_t price;
};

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
        // An empty text may be null, which memcpy must not be given.
        if (!text.empty()) std::memcpy(out_, text.data(), text.size());
        out_ += text.size();
    }
    void Number(std::int32_t value) {
        out_ = std::to_chars(out_, out_ + kLongestNumber, value).ptr;
    }

private:
    char* out_;
};

}  // namespace

const TPrinterPage* TPrinterArray::PageOf(std::size_t slot) const {
    if (slot >= size_) {
        throw std::out_of_range("printer array: slot " + std::to_string(slot) + " of " +
                                std::to_string(size_));
    }
    return slot == 0 ? nullptr : pages_[slot / kRows].get();
}

TPrinter TPrinterArray::operator[](std::size_t slot) const {
    const TPrinterPage* page = PageOf(slot);
    if (page == nullptr) return {};
    const int row = static_cast<int>(slot % kRows);
    const TRowTexts texts = TextsOf(page, row);
    return TPrinter{
        std::string(texts[kNameCol]),
        std::string(texts[kManufacturerCol]),
        std::string(texts[kTypeCol]),
        page->Number(row, TPrinterColumn::Speed),
        page->Number(row, TPrinterColumn::Price),
        page->Number(row, TPrinterColumn::Quantity),
    };
}

std::array<std::string_view, kPrinterColumnCount> TPrinterArray::Texts(std::size_t slot) const {
    return TextsOf(PageOf(slot), static_cast<int>(slot % kRows));
}

void TPrinterArray::clear() {
    TPages().swap(pages_);
    size_ = 0;
}

std::optional<TUnreadableCell> TPrinterArray::Take(TPages pages, std::size_t slots) {
    pages.resize(PageCount(slots));
    std::size_t failed = slots;
    ForEachBlock(pages, slots,
                 [&](const TPrinterPage* page, std::size_t firstSlot, int from, int to) {
                     if (failed < slots) return;
                     const int row = page ? page->FirstUnreadableRow(from) : from;
                     if (row < to) failed = firstSlot + static_cast<std::size_t>(row);
                 });
    if (failed == slots) {
        pages_ = std::move(pages);
        size_ = slots;
        return std::nullopt;
    }
    const TPrinterPage* page = pages[failed / kRows].get();
    TPrinterRow read{};
    if (page) page->ReadRow(static_cast<int>(failed % kRows), read);
    int numbersRead = 0;
    while (read.parsed & (1u << numbersRead)) ++numbersRead;
    const int col = ColumnIndex(kNumericColumns[numbersRead]);
    TUnreadableCell cell{col, static_cast<int>(failed), std::string(read.texts[col])};
    TakeUntil(pages, slots, failed, numbersRead);
    return cell;
}

void TPrinterArray::TakeUntil(const TPages& pages, std::size_t slots, std::size_t failedSlot,
                              int numbersRead) {
    const std::size_t oldSize = size_;
    TPages taken(PageCount(slots));
    const std::size_t failedPage = failedSlot / kRows;
    for (std::size_t i = 0; i < failedPage && i < pages.size(); ++i) taken[i] = pages[i];

    // A block of the snapshot's own: the rows read from the table, the rest as they were. The
    // numbers are kept as their decimal texts, which give the same values again.
    const auto own = [&](std::size_t index, std::size_t readUntil) {
        const TPrinterPage* fresh = index < pages.size() ? pages[index].get() : nullptr;
        const TPrinterPage* old = index < pages_.size() ? pages_[index].get() : nullptr;
        auto page = std::make_shared<TPrinterPage>();
        std::array<std::string, kNumericColumnCount> numbers;
        for (std::size_t row = 0; row < kRows; ++row) {
            const std::size_t slot = index * kRows + row;
            if (slot == 0 || slot >= slots) continue;
            const int rowInPage = static_cast<int>(row);
            TRowTexts texts;
            if (slot < readUntil) {
                texts = TextsOf(fresh, rowInPage);
            } else {
                if (slot < oldSize && old != nullptr) {
                    texts = TextsOf(old, rowInPage);
                    for (int i = 0; i < kNumericColumnCount; ++i) {
                        numbers[i] = IntToStr(old->Number(rowInPage, kNumericColumns[i]));
                        texts[ColumnIndex(kNumericColumns[i])] = numbers[i];
                    }
                } else {
                    texts = {};
                }
                if (slot == failedSlot) {
                    const TRowTexts read = TextsOf(fresh, rowInPage);
                    for (int col : {kNameCol, kManufacturerCol, kTypeCol}) texts[col] = read[col];
                    for (int i = 0; i < numbersRead; ++i) {
                        const int col = ColumnIndex(kNumericColumns[i]);
                        texts[col] = read[col];
                    }
                }
            }
            page->SetCells(rowInPage, 0, texts);
        }
        return page;
    };
    if (failedPage < taken.size()) taken[failedPage] = own(failedPage, failedSlot);
    // The later blocks as they were; the one that the old size cuts through loses the rows
    // after it, which were no slots.
    for (std::size_t i = failedPage + 1; i < taken.size() && i * kRows < oldSize; ++i) {
        if ((i + 1) * kRows <= oldSize) {
            taken[i] = i < pages_.size() ? pages_[i] : nullptr;
        } else {
            taken[i] = own(i, 0);
        }
    }
    pages_ = std::move(taken);
    size_ = slots;
}

std::vector<TFoundPrinter> TPrinterArray::Select(std::string_view type,
                                                 std::int32_t maxPrice) const {
    std::vector<TFoundPrinter> found;
    // Room for every slot: only the part the matches fill is ever touched, and the list never
    // grows by copying itself.
    found.reserve(size_);
    const auto answers = [maxPrice](std::int32_t, std::int32_t price, std::int32_t quantity) {
        return (quantity > 0) & (price <= maxPrice);
    };
    ForEachBlock(pages_, size_,
                 [&](const TPrinterPage* page, std::size_t firstSlot, int from, int to) {
                     if (page == nullptr) return;  // rows never written: no type, no numbers
                     std::array<std::uint8_t, kRows> selected;
                     const int count = page->SelectRows(type, from, to, answers, selected);
                     for (int i = 0; i < count; ++i) {
                         const int row = selected[i];
                         found.push_back({static_cast<int>(firstSlot) + row,
                                          page->Number(row, TPrinterColumn::Speed),
                                          page->Number(row, TPrinterColumn::Price)});
                     }
                 });
    return found;
}

std::string TPrinterArray::Entries(std::span<const TFoundPrinter> found) const {
    // Measured first, without reading the rows' texts, then written into a text allocated once
    // at its full length: growing it as it goes would copy it and touch fresh memory each time.
    // Measuring also finds where each row's bytes are, so that writing can ask for them ahead
    // without looking its block up again.
    TLengthCounter counter;
    const auto rowBytes = std::make_unique_for_overwrite<const char*[]>(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const TFoundPrinter& printer = found[i];
        const TPrinterPage& page = *pages_[static_cast<std::size_t>(printer.row) / kRows];
        const int row = printer.row % kRows;
        rowBytes[i] = page.RowBytes(row);
        // The two texts' lengths come added up: the name's stands for both.
        Describe(TEntryLengths{printer.row, page.NameAndManufacturerLength(row), 0, printer.speed,
                               printer.price},
                 counter);
    }
    std::string result(counter.Length(), '\0');
    TEntryWriter writer(result.data());
    constexpr std::size_t kAhead = 16;  // the rows asked for before they are written
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i + kAhead < found.size()) __builtin_prefetch(rowBytes[i + kAhead]);
        const TFoundPrinter& printer = found[i];
        const auto [name, manufacturer] = TPrinterPage::NameAndManufacturerAt(rowBytes[i]);
        Describe(TEntry{printer.row, name, manufacturer, printer.speed, printer.price}, writer);
    }
    return result;
}
