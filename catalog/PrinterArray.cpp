#include "catalog/PrinterArray.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "catalog/Conversions.h"
#include "catalog/PrinterPage.h"
#include "catalog/PrinterRow.h"

namespace {

constexpr std::size_t kRows = TPrinterPage::kRows;
constexpr int kSpeedCol = ColumnIndex(TPrinterColumn::Speed);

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

}  // namespace

TPrinter TPrinterArray::operator[](std::size_t slot) const {
    if (slot >= size_) {
        throw std::out_of_range("printer array: slot " + std::to_string(slot) + " of " +
                                std::to_string(size_));
    }
    const TPrinterPage* page = pages_[slot / kRows].get();
    if (slot == 0 || page == nullptr) return {};
    const int row = static_cast<int>(slot % kRows);
    const TRowTexts texts = TextsOf(page, row);
    return TPrinter{
        std::string(texts[ColumnIndex(TPrinterColumn::Name)]),
        std::string(texts[ColumnIndex(TPrinterColumn::Manufacturer)]),
        std::string(texts[ColumnIndex(TPrinterColumn::PrinterType)]),
        page->Number(row, TPrinterColumn::Speed),
        page->Number(row, TPrinterColumn::Price),
        page->Number(row, TPrinterColumn::Quantity),
    };
}

void TPrinterArray::clear() {
    TPages().swap(pages_);
    size_ = 0;
}

void TPrinterArray::Take(TPages pages, std::size_t slots) {
    pages_ = std::move(pages);
    pages_.resize(PageCount(slots));
    size_ = slots;
}

void TPrinterArray::TakeUntil(const TPages& pages, std::size_t slots, std::size_t failedSlot,
                              int numbersRead) {
    const std::size_t oldSize = size_;
    TPages taken(PageCount(slots));
    const std::size_t failedPage = failedSlot / kRows;
    for (std::size_t i = 0; i < failedPage; ++i) taken[i] = pages[i];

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
                        const auto column = static_cast<TPrinterColumn>(kSpeedCol + i);
                        numbers[i] = IntToStr(old->Number(rowInPage, column));
                        texts[kSpeedCol + i] = numbers[i];
                    }
                } else {
                    texts = {};
                }
                if (slot == failedSlot) {
                    const TRowTexts read = TextsOf(fresh, rowInPage);
                    for (int col = 0; col < kSpeedCol + numbersRead; ++col) texts[col] = read[col];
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
