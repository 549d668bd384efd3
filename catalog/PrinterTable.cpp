#include "catalog/PrinterTable.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "catalog/PrinterPage.h"
#include "catalog/PrinterRow.h"
#include "catalog/TableRecord.h"

namespace {

constexpr int kRowsPerPage = TPrinterPage::kRows;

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

TPrinterTable::TPrinterTable() {
    colWidths_.fill(DefaultColWidth());
}

TPrinterTable::~TPrinterTable() = default;

void TPrinterTable::SetRowCount(int rows) {
    if (rows < 1) {
        throw std::invalid_argument("printer table: row count " + std::to_string(rows) +
                                    " is below 1; the header row always stays");
    }
    if (rows == RowCount()) return;
    if (record_) record_->SettingRowCount(RowCount());
    if (batchDepth_ > 0) {
        batchRowCount_ = rows;
        return;
    }
    TellRowCount(rowCount_, rows);
}

void TPrinterTable::TellRowCount(int old, int rows) noexcept {
    if (rows == old) return;
    if (observer_) observer_->RowCountAboutToChange(old, rows);
    rowCount_ = rows;
    if (observer_) observer_->RowCountChanged(old, rows);
}

const TPrinterPage* TPrinterTable::FindPage(int row) const {
    const int index = row / kRowsPerPage;
    if (index == cachedPageIndex_) return cachedPage_;
    const TPrinterPage* page = nullptr;
    if (const auto it = batchPages_.find(index); it != batchPages_.end()) {
        page = it->second.get();  // null where the batch dropped the block
    } else if (const auto kept = pages_.find(index); kept != pages_.end()) {
        page = kept->second.get();
    }
    cachedPageIndex_ = index;
    cachedPage_ = page;
    return cachedPage_;
}

std::vector<int> TPrinterTable::PagesBetween(int first, int last) const {
    std::vector<int> indices;
    for (auto it = pages_.lower_bound(first); it != pages_.end() && it->first <= last; ++it)
        indices.push_back(it->first);
    if (batchPages_.empty()) return indices;
    for (auto it = batchPages_.lower_bound(first); it != batchPages_.end() && it->first <= last;
         ++it)
        indices.push_back(it->first);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::erase_if(indices, [&](int index) { return !FindPage(index * kRowsPerPage); });
    return indices;
}

TPrinterPage* TPrinterTable::SetPage(int index, std::shared_ptr<TPrinterPage> page) {
    TPrinterPage* const put = page.get();
    if (batchDepth_ > 0) {
        batchPages_.insert_or_assign(index, std::move(page));
    } else if (page) {
        pages_.insert_or_assign(index, std::move(page));
    } else {
        pages_.erase(index);
    }
    cachedPageIndex_ = -1;
    batchPageIndex_ = -1;
    return put;
}

void TPrinterTable::SetPages(TPages pages) noexcept {
    pages_ = std::move(pages);
    batchPages_.clear();
    cachedPageIndex_ = -1;
    batchPageIndex_ = -1;
}

TPrinterPage& TPrinterTable::PageFor(int row) {
    const int index = row / kRowsPerPage;
    if (batchDepth_ > 0) {
        // The batch writes its own copy, so that dropping it leaves the table's page as it was.
        // A paste writes row after row: the page of the last write is asked for again and again.
        if (index == batchPageIndex_) return *batchPage_;
        const auto it = batchPages_.find(index);
        TPrinterPage* page = it != batchPages_.end() ? it->second.get() : nullptr;
        // A block that a record shares (PutPage put it here) is copied as well.
        if (!page || it->second.use_count() > 1) {
            const TPrinterPage* source = it != batchPages_.end() ? page : FindPage(row);
            page = SetPage(index, source ? std::make_shared<TPrinterPage>(*source)
                                         : std::make_shared<TPrinterPage>());
        }
        batchPageIndex_ = index;
        batchPage_ = page;
        return *page;
    }
    const auto it = pages_.find(index);
    if (it == pages_.end()) return *SetPage(index, std::make_shared<TPrinterPage>());
    // A search still holds the old one.
    if (it->second.use_count() > 1)
        return *SetPage(index, std::make_shared<TPrinterPage>(*it->second));
    return *it->second;
}

std::vector<std::shared_ptr<const TPrinterPage>> TPrinterTable::SharePages(int rows) const {
    const int count = rows <= 0 ? 0 : (rows - 1) / kRowsPerPage + 1;
    std::vector<std::shared_ptr<const TPrinterPage>> shared(static_cast<std::size_t>(count));
    for (auto it = pages_.begin(); it != pages_.end() && it->first < count; ++it) {
        shared[static_cast<std::size_t>(it->first)] = it->second;
    }
    return shared;
}

std::string_view TPrinterTable::Cell(int col, int row) const {
    CheckCell(col, row);
    const TPrinterPage* page = FindPage(row);
    return page ? page->Cell(row % kRowsPerPage, col) : std::string_view{};
}

void TPrinterTable::ReadRow(int row, TPrinterRow& out) const {
    CheckCell(0, row);
    if (const TPrinterPage* page = FindPage(row)) {
        page->ReadRow(row % kRowsPerPage, out);
    } else {
        out.texts.fill({});
        out.parsed = 0;
    }
}

void TPrinterTable::SetCell(int col, int row, std::string_view text) {
    SetCells(col, row, std::span(&text, 1));
}

void TPrinterTable::SetCells(int firstCol, int row, std::span<const std::string_view> texts) {
    if (texts.empty()) return;
    CheckCell(firstCol, row);
    if (texts.size() > static_cast<std::size_t>(kPrinterColumnCount - firstCol)) {
        throw std::out_of_range("printer table: " + std::to_string(texts.size()) +
                                " texts from column " + std::to_string(firstCol) +
                                " pass the last column, " +
                                std::to_string(kPrinterColumnCount - 1));
    }
    const int lastCol = firstCol + static_cast<int>(texts.size()) - 1;
    // Empty texts are what unwritten cells read.
    const bool allEmpty =
        std::all_of(texts.begin(), texts.end(), [](std::string_view text) { return text.empty(); });
    if (allEmpty && !FindPage(row)) return;
    if (record_) record_->Writing(*this, firstCol, lastCol, row);
    PageFor(row).SetCells(row % kRowsPerPage, firstCol, texts);
    Changed(TCellRange{firstCol, row, lastCol, row});
}

bool TPrinterTable::HasText(int row, int firstCol, int lastCol) const {
    const TPrinterPage* page = FindPage(row);
    return page && page->HasText(row % kRowsPerPage, firstCol, lastCol);
}

void TPrinterTable::ClearCells(const TCellRange& cells) {
    if (cells.Empty()) return;
    CheckCell(cells.firstCol, cells.firstRow);
    CheckCell(cells.lastCol, cells.lastRow);
    const bool wholeRows = cells.firstCol == 0 && cells.lastCol == kPrinterColumnCount - 1;
    const std::array<std::string_view, kPrinterColumnCount> empty{};
    const std::span emptyTexts(empty.data(), static_cast<std::size_t>(cells.ColCount()));
    TBatch batch(*this);
    for (const int index :
         PagesBetween(cells.firstRow / kRowsPerPage, cells.lastRow / kRowsPerPage)) {
        const std::int64_t pageStart = std::int64_t{index} * kRowsPerPage;
        const int first = static_cast<int>(std::max<std::int64_t>(cells.firstRow, pageStart));
        const int last =
            static_cast<int>(std::min<std::int64_t>(cells.lastRow, pageStart + kRowsPerPage - 1));
        if (wholeRows && first == pageStart && last == pageStart + kRowsPerPage - 1) {
            // The block goes whole; a record keeps it as it is, without a copy.
            if (record_) record_->Dropped(index, SharedPage(index));
            SetPage(index, nullptr);
            Changed(TCellRange{0, first, kPrinterColumnCount - 1, last});
            continue;
        }
        for (int row = first; row <= last; ++row) {
            if (HasText(row, cells.firstCol, cells.lastCol))
                SetCells(cells.firstCol, row, emptyTexts);
        }
    }
    batch.Close();
}

std::shared_ptr<TPrinterPage> TPrinterTable::SharedPage(int index) const {
    if (const auto it = batchPages_.find(index); it != batchPages_.end()) return it->second;
    if (const auto kept = pages_.find(index); kept != pages_.end()) return kept->second;
    return nullptr;
}

void TPrinterTable::PutPage(int index, std::shared_ptr<TPrinterPage> page) {
    if (record_) {
        if (std::shared_ptr<TPrinterPage> old = SharedPage(index)) {
            record_->Dropped(index, std::move(old));
        } else {
            record_->EmptyBlock(index);
        }
    }
    SetPage(index, std::move(page));
    const int first = index * kRowsPerPage;
    Changed(TCellRange{0, first, kPrinterColumnCount - 1, first + kRowsPerPage - 1});
}

void TPrinterTable::ShiftRows(int keepBelow, int from, int by) {
    constexpr std::int64_t kLastRow = std::numeric_limits<int>::max();
    // Where a row of the new table comes from: itself below keepBelow, nowhere in the gap an
    // insert opens, and `by` rows away from there on.
    const auto SourceRow = [&](std::int64_t row) -> std::int64_t {
        if (row < keepBelow) return row;
        return row - by >= from ? row - by : -1;
    };
    // The blocks of the new table that receive rows.
    std::vector<int> targets;
    for (const auto& [index, page] : pages_) {
        const std::int64_t first = std::int64_t{index} * kRowsPerPage;
        const std::int64_t last = first + kRowsPerPage - 1;
        if (first < keepBelow) targets.push_back(index);
        const std::int64_t movedFirst = std::max<std::int64_t>(first, from) + by;
        const std::int64_t movedLast = std::min(last + by, kLastRow);
        if (last >= from && movedFirst <= movedLast) {
            for (std::int64_t t = movedFirst / kRowsPerPage; t <= movedLast / kRowsPerPage; ++t)
                targets.push_back(static_cast<int>(t));
        }
    }
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());

    TPages shifted;
    for (const int index : targets) {
        const std::int64_t first = std::int64_t{index} * kRowsPerPage;
        const std::int64_t end = std::min(first + kRowsPerPage, kLastRow + 1);
        if (end <= keepBelow) {
            shifted.emplace(index, pages_.at(index));  // stays as it is, shared
            continue;
        }
        std::shared_ptr<TPrinterPage> target;
        // Runs of consecutive rows from one block each, copied as they are.
        for (std::int64_t row = first; row < end;) {
            const std::int64_t source = SourceRow(row);
            std::int64_t runEnd = row < keepBelow ? std::min<std::int64_t>(end, keepBelow)
                                                  : std::min(end, std::int64_t{from} + by);
            if (source < 0) {
                row = runEnd;  // the gap: rows with no text
                continue;
            }
            if (row >= keepBelow) runEnd = end;
            const auto sourceIndex = static_cast<int>(source / kRowsPerPage);
            const auto sourceInPage = static_cast<int>(source % kRowsPerPage);
            runEnd = std::min(runEnd, row + (kRowsPerPage - sourceInPage));
            const auto count = static_cast<int>(runEnd - row);
            if (const auto it = pages_.find(sourceIndex); it != pages_.end()) {
                if (count == kRowsPerPage) {
                    target = it->second;  // a whole block moved by whole blocks, shared
                } else {
                    if (!target) target = std::make_shared<TPrinterPage>();
                    target->CopyRows(static_cast<int>(row - first), *it->second, sourceInPage,
                                     count);
                }
            }
            row = runEnd;
        }
        if (target && target->HasText()) shifted.emplace(index, std::move(target));
    }
    SetPages(std::move(shifted));
}

void TPrinterTable::InsertRows(int row, int count) {
    if (batchDepth_ > 0) throw std::logic_error("printer table: rows inserted within a batch");
    if (row < FixedRows() || row > rowCount_ || count < 1 ||
        count > std::numeric_limits<int>::max() - rowCount_) {
        throw std::out_of_range("printer table: can't insert " + std::to_string(count) +
                                " rows at row " + std::to_string(row) + " of " +
                                std::to_string(rowCount_));
    }
    if (observer_) observer_->RowsAboutToBeInserted(row, count);
    ShiftRows(row, row, count);
    rowCount_ += count;
    if (record_) record_->Inserted(row, count);
    if (observer_) observer_->RowsInserted(row, count);
}

void TPrinterTable::RemoveRows(int row, int count) {
    if (batchDepth_ > 0) throw std::logic_error("printer table: rows removed within a batch");
    if (row < FixedRows() || count < 1 || count > rowCount_ - row) {
        throw std::out_of_range("printer table: can't remove " + std::to_string(count) +
                                " rows at row " + std::to_string(row) + " of " +
                                std::to_string(rowCount_));
    }
    if (record_) {
        const int last = row + count - 1;
        for (auto it = pages_.lower_bound(row / kRowsPerPage);
             it != pages_.end() && it->first <= last / kRowsPerPage; ++it) {
            const int pageStart = it->first * kRowsPerPage;
            for (int r = std::max(row, pageStart);
                 r <= std::min(last, pageStart + kRowsPerPage - 1); ++r) {
                if (it->second->HasText(r - pageStart, 0, kPrinterColumnCount - 1))
                    record_->Writing(*this, 0, kPrinterColumnCount - 1, r);
            }
        }
    }
    if (observer_) observer_->RowsAboutToBeRemoved(row, count);
    ShiftRows(row, row + count, -count);
    rowCount_ -= count;
    if (record_) record_->Removed(row, count);
    if (observer_) observer_->RowsRemoved(row, count);
}

TPrinterTable::TRecording::TRecording(TPrinterTable& table, TTableRecord& record)
    : table_(table), outer_(table.record_) {
    table.record_ = &record;
}

TPrinterTable::TRecording::~TRecording() {
    table_.record_->Finish();
    table_.record_ = outer_;
}

void TPrinterTable::Changed(const TCellRange& cells) noexcept {
    if (batchDepth_ > 0) {
        if (batched_.Empty()) {
            batched_ = cells;
        } else {
            batched_ = TCellRange{std::min(batched_.firstCol, cells.firstCol),
                                  std::min(batched_.firstRow, cells.firstRow),
                                  std::max(batched_.lastCol, cells.lastCol),
                                  std::max(batched_.lastRow, cells.lastRow)};
        }
        return;
    }
    if (!observer_) return;
    if (cells.firstCol == cells.lastCol && cells.firstRow == cells.lastRow) {
        observer_->CellChanged(cells.firstCol, cells.firstRow);
    } else {
        observer_->CellsChanged(cells);
    }
}

TPrinterTable::TBatch::TBatch(TPrinterTable& table) : table_(table) {
    if (table_.batchDepth_++ > 0) return;
    table_.batchRowCount_ = table_.rowCount_;
    table_.batchRecordMark_ = TRecordMark{};
    if (TTableRecord* record = table_.record_) {
        table_.batchRecordMark_ =
            TRecordMark{record, record->steps_.size(), record->bytes_.size(),
                        record->steps_.empty() ? TCellRange{} : record->steps_.back().cells};
    }
}

TPrinterTable::TBatch::~TBatch() {
    if (!open_) return;
    open_ = false;
    if (--table_.batchDepth_ == 0) table_.DropBatch();
}

void TPrinterTable::TBatch::Close() noexcept {
    if (!open_) return;
    open_ = false;
    if (--table_.batchDepth_ == 0) table_.CloseBatch();
}

// Nothing here allocates: the batch's pages replace the table's by swapping pointers, the pages
// new to the table move over with their map nodes, and the blocks it dropped are erased.
void TPrinterTable::CloseBatch() noexcept {
    TPages pages = std::move(pages_);
    for (auto& [index, page] : batchPages_) {
        if (const auto kept = pages.find(index); kept != pages.end()) kept->second.swap(page);
    }
    pages.merge(batchPages_);
    std::erase_if(pages, [](const auto& page) { return !page.second; });
    // The batch's blocks left over are the table's old ones, where the batch replaced them.
    SetPages(std::move(pages));
    const TCellRange cells = batched_;
    batched_ = TCellRange{};
    TellRowCount(rowCount_, batchRowCount_);
    if (!cells.Empty()) Changed(cells);
}

void TPrinterTable::DropBatch() noexcept {
    SetPages(std::move(pages_));  // the table's blocks as they were
    batched_ = TCellRange{};
    // What the record holds of the batch's writes never happened.
    const TRecordMark& mark = batchRecordMark_;
    if (mark.record && mark.record == record_) {
        auto& steps = mark.record->steps_;
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(mark.steps), steps.end());
        if (!steps.empty()) steps.back().cells = mark.lastCells;
        mark.record->bytes_.resize(mark.bytes);
    }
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

constexpr const char* kSamplePrinters[kSampleRowCount][kPrinterColumnCount] = {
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
    for (int row = 1; row <= kSampleRowCount; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            table.SetCell(col, row, kSamplePrinters[row - 1][col]);
        }
    }
}
