#include "catalog/PrinterTable.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Small pages keep an edit cheap: writing a cell moves at most one page's bytes.
constexpr int kRowsPerPage = 64;
constexpr int kCellsPerPage = kRowsPerPage * kPrinterColumnCount;

void CheckColumn(int col) {
    if (col < 0 || col >= kPrinterColumnCount) {
        throw std::out_of_range("printer table: column " + std::to_string(col) + " is outside 0.." +
                                std::to_string(kPrinterColumnCount - 1));
    }
}

void CheckCell(int col, int row) {
    CheckColumn(col);
    if (row < 0)
        throw std::out_of_range("printer table: row " + std::to_string(row) + " is negative");
}

}  // namespace

// The texts of kRowsPerPage consecutive rows, back to back in one buffer. ends_[i] is where
// cell i (row-major within the page) ends, so a cell costs four bytes beyond its text.
class TPrinterTable::TPage {
  public:
    std::string_view Cell(int slot) const {
        const std::uint32_t begin = slot == 0 ? 0 : ends_[slot - 1];
        return {bytes_.data() + begin, ends_[slot] - begin};
    }

    std::array<std::string_view, kPrinterColumnCount> Row(int rowInPage) const {
        const int first = rowInPage * kPrinterColumnCount;
        std::uint32_t begin = first == 0 ? 0 : ends_[first - 1];
        std::array<std::string_view, kPrinterColumnCount> texts;  // every element set below
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            const std::uint32_t end = ends_[first + col];
            texts[col] = std::string_view(bytes_.data() + begin, end - begin);
            begin = end;
        }
        return texts;
    }

    void SetCell(int slot, std::string_view text) {
        const std::uint32_t begin = slot == 0 ? 0 : ends_[slot - 1];
        const std::size_t oldLength = ends_[slot] - begin;
        if (bytes_.size() - oldLength + text.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("printer table: too much text in one block of rows");
        }
        bytes_.replace(begin, oldLength, text);
        const auto delta =
            static_cast<std::uint32_t>(text.size() - oldLength);  // wraps when shorter
        for (int i = slot; i < kCellsPerPage; ++i) ends_[i] += delta;
    }

  private:
    std::string bytes_;
    std::array<std::uint32_t, kCellsPerPage> ends_{};
};

TPrinterTable::TPrinterTable() {
    colWidths_.fill(DefaultColWidth());
}

TPrinterTable::~TPrinterTable() = default;

void TPrinterTable::SetRowCount(int rows) {
    if (rows < 1) {
        throw std::invalid_argument("printer table: row count " + std::to_string(rows) +
                                    " is below 1; the header row always stays");
    }
    if (rows == rowCount_) return;
    const int old = rowCount_;
    if (observer_) observer_->RowCountAboutToChange(old, rows);
    rowCount_ = rows;
    if (observer_) observer_->RowCountChanged(old, rows);
}

const TPrinterTable::TPage* TPrinterTable::FindPage(int row) const {
    const int index = row / kRowsPerPage;
    if (index == cachedPageIndex_) return cachedPage_;
    const auto it = pages_.find(index);
    cachedPageIndex_ = index;
    cachedPage_ = it == pages_.end() ? nullptr : it->second.get();
    return cachedPage_;
}

TPrinterTable::TPage& TPrinterTable::PageFor(int row) {
    auto& page = pages_[row / kRowsPerPage];
    if (!page) {
        page = std::make_unique<TPage>();
        cachedPageIndex_ = -1;  // the cache may remember this page as missing
    }
    return *page;
}

std::string_view TPrinterTable::Cell(int col, int row) const {
    CheckCell(col, row);
    const TPage* page = FindPage(row);
    return page ? page->Cell((row % kRowsPerPage) * kPrinterColumnCount + col) : std::string_view{};
}

std::array<std::string_view, kPrinterColumnCount> TPrinterTable::Row(int row) const {
    CheckCell(0, row);
    const TPage* page = FindPage(row);
    if (!page) return {};
    return page->Row(row % kRowsPerPage);
}

void TPrinterTable::SetCell(int col, int row, std::string text) {
    CheckCell(col, row);
    if (text.empty() && !FindPage(row)) return;  // an empty text is what an unwritten cell reads
    PageFor(row).SetCell((row % kRowsPerPage) * kPrinterColumnCount + col, text);
    if (observer_) observer_->CellChanged(col, row);
}

int TPrinterTable::ColWidth(int col) const {
    CheckColumn(col);
    return colWidths_[col];
}

void TPrinterTable::SetColWidth(int col, int width) {
    CheckColumn(col);
    if (width < 0) {
        throw std::invalid_argument("printer table: column width " + std::to_string(width) +
                                    " is negative");
    }
    if (colWidths_[col] == width) return;
    colWidths_[col] = width;
    if (observer_) observer_->ColWidthChanged(col);
}

namespace {

struct TColumnSetUp {
    TPrinterColumn column;
    int width;
    const char* header;
};

constexpr TColumnSetUp kColumns[] = {
    {TPrinterColumn::Name, 110, "наименование"},
    {TPrinterColumn::Manufacturer, 85, "производитель"},
    {TPrinterColumn::PrinterType, 60, "тип"},
    {TPrinterColumn::Speed, 145, "скорость печати, стр/мин"},
    {TPrinterColumn::Price, 45, "цена"},
    {TPrinterColumn::Quantity, 65, "количество"},
};

constexpr const char* kSamplePrinters[5][kPrinterColumnCount] = {
    {"Принтер HP LaserJet Pro P1102S", "HP", "Лазерный", "18", "5599", "3"},
    {"Принтер RICOH SP 100", "RICOH", "Лазерный", "13", "2999", "1"},
    {"Принтер EPSON L800", "EPSON", "Струйный", "34", "19099", "2"},
    {"Принтер CANON LBP6020B", "CANON", "Лазерный", "18", "4899", "0"},
    {"Принтер SAMSUNG Xpress M2020", "SAMSUNG", "Струйный", "20", "3499", "1"},
};

}  // namespace

void SetUpTable(TPrinterTable& table) {
    for (const TColumnSetUp& setUp : kColumns) {
        const int col = ColumnIndex(setUp.column);
        table.SetColWidth(col, setUp.width);
        table.SetCell(col, 0, setUp.header);
    }
}

void AddRow(TPrinterTable& table) {
    if (table.RowCount() < std::numeric_limits<int>::max()) table.SetRowCount(table.RowCount() + 1);
}

void DeleteRow(TPrinterTable& table) {
    if (table.RowCount() > 2) table.SetRowCount(table.RowCount() - 1);
}

void FillTable(TPrinterTable& table) {
    for (int row = 1; row <= 5; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            table.SetCell(col, row, kSamplePrinters[row - 1][col]);
        }
    }
}
