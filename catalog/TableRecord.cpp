/*
 * Keeps what changes to a printer table overwrote, as a list of steps, and puts it back by
 * replaying them from last to first. Old texts go into one byte buffer, each behind its length;
 * cells that were empty need only their rectangle, and a block dropped whole is held by pointer.
 * Restoring goes through the table's own operations while a second record listens, so each restore
 * yields the record that reverses it.
 */
#include "catalog/TableRecord.h"

#include "catalog/PrinterPage.h"

#include <array>
#include <optional>
#include <string_view>

#include "catalog/PrinterRow.h"

namespace {

// Seven bits per byte, lowest first, the high bit meaning that more follow: 300 becomes 0xAC,
// 0x02. Lengths below 128 take one byte.
void AppendLength(std::string& out, std::size_t length) {
    while (length >= 0x80) {
        out.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
}

// Leaves `at` behind the text, ready for the next one. `at` must stand where AppendLength began a
// length; the view points into the buffer and copies nothing.
std::string_view ReadText(const char*& at) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto digit = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(digit & 0x7F) << shift;
        if (digit < 0x80) break;
    }
    const std::string_view text(at, length);
    at += length;
    return text;
}

bool Contains(const TCellRange& cells, int firstCol, int lastCol, int row) {
    return cells.firstCol <= firstCol && lastCol <= cells.lastCol && cells.firstRow <= row &&
           row <= cells.lastRow;
}

}  // namespace

std::size_t TTableRecord::Bytes() const {
    std::size_t bytes = sizeof(*this) + steps_.capacity() * sizeof(TStep) + bytes_.capacity();
    for (const TStep& step : steps_) {
        if (step.page) bytes += step.page->Bytes();
    }
    return bytes;
}

namespace {

TCellRange PageCells(int pageIndex) {
    const int first = pageIndex * TPrinterPage::kRows;
    return TCellRange{0, first, kPrinterColumnCount - 1, first + TPrinterPage::kRows - 1};
}

}  // namespace

void TTableRecord::Dropped(int pageIndex, std::shared_ptr<TPrinterPage> page) {
    steps_.push_back(TStep{TKind::Page, PageCells(pageIndex), 0, 0, std::move(page)});
}

// Blocks emptied in ascending order grow one step; any other order starts a new one.
void TTableRecord::EmptyBlock(int pageIndex) {
    const TCellRange cells = PageCells(pageIndex);
    TStep* last = steps_.empty() ? nullptr : &steps_.back();
    if (last && last->kind == TKind::EmptyCells && last->cells.firstCol == cells.firstCol &&
        last->cells.lastCol == cells.lastCol && last->cells.lastRow == cells.firstRow - 1) {
        last->cells.lastRow = cells.lastRow;
    } else {
        steps_.push_back(TStep{TKind::EmptyCells, cells, 0, 0, nullptr});
    }
}

// Must run before the write, since it reads the old texts from the table. Only the last step is
// checked for the same cells; a repeat of an older step does no harm, because the older one is
// restored later and wins.
void TTableRecord::Writing(const TPrinterTable& table, int firstCol, int lastCol, int row) {
    TStep* last = steps_.empty() ? nullptr : &steps_.back();
    // Written again with nothing recorded in between: what it held first is already here.
    if (last && (last->kind == TKind::Texts || last->kind == TKind::EmptyCells) &&
        Contains(last->cells, firstCol, lastCol, row))
        return;
    // Empty cells, as a paste into new rows finds them, are told without reading the row.
    const bool empty = !table.HasText(row, firstCol, lastCol);
    const TKind kind = empty ? TKind::EmptyCells : TKind::Texts;
    // The next row of the same columns, as a paste writes them, joins the last step.
    if (last && last->kind == kind && last->cells.firstCol == firstCol &&
        last->cells.lastCol == lastCol && last->cells.lastRow == row - 1) {
        last->cells.lastRow = row;
    } else {
        // One offset serves all rows of a step: only the last step grows, so its texts lie
        // together in bytes_.
        steps_.push_back(
            TStep{kind, TCellRange{firstCol, row, lastCol, row}, 0, bytes_.size(), nullptr});
    }
    if (empty) return;
    // The row read once: each Cell would decode it again.
    TPrinterRow old;
    table.ReadRow(row, old);
    for (int col = firstCol; col <= lastCol; ++col) {
        const std::string_view text = old.texts[col];
        AppendLength(bytes_, text.size());
        bytes_.append(text);
    }
}

void TTableRecord::SettingRowCount(int oldCount) {
    steps_.push_back(TStep{TKind::RowCount, TCellRange{}, oldCount, 0, nullptr});
}

void TTableRecord::Inserted(int row, int count) {
    // Column 0 is only a filler that keeps the range from being Empty, so that RowCount() gives
    // back `count`: row 4, count 3 is stored as rows 4 to 6.
    steps_.push_back(TStep{TKind::Inserted, TCellRange{0, row, 0, row + count - 1}, 0, 0, nullptr});
}

// Holds no texts: restoring inserts empty rows, which only steps recorded earlier can then fill.
void TTableRecord::Removed(int row, int count) {
    steps_.push_back(TStep{TKind::Removed, TCellRange{0, row, 0, row + count - 1}, 0, 0, nullptr});
}

void TTableRecord::Finish() {
    steps_.shrink_to_fit();
    bytes_.shrink_to_fit();
}

TTableRecord TTableRecord::Restore(TPrinterTable& table) const {
    TTableRecord restored;
    {
        // The inner scope ends the recording before `restored` is returned, so the table keeps no
        // pointer to this local.
        const TPrinterTable::TRecording recording(table, restored);
        RestoreInto(table);
    }
    return restored;
}

void TTableRecord::RestoreInto(TPrinterTable& table) const {
    // The cells between rows inserted or removed are told at once; a batch holds no row moves.
    std::optional<TPrinterTable::TBatch> batch;
    std::array<std::string_view, kPrinterColumnCount> texts;
    // If steps hold A and then B for one cell, B is written first and A last, which leaves the
    // oldest text.
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        const TCellRange& cells = step->cells;
        const bool movesRows = step->kind == TKind::Inserted || step->kind == TKind::Removed;
        // InsertRows and RemoveRows throw within a batch, so it is closed first, and the next step
        // of another kind opens a new one.
        if (movesRows && batch) {
            batch->Close();
            batch.reset();
        } else if (!movesRows && !batch) {
            batch.emplace(table);
        }
        switch (step->kind) {
            case TKind::Texts: {
                const char* at = bytes_.data() + step->offset;
                const auto width = static_cast<std::size_t>(cells.ColCount());
                for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
                    for (std::size_t i = 0; i < width; ++i) texts[i] = ReadText(at);
                    table.SetCells(cells.firstCol, row, std::span(texts.data(), width));
                }
                break;
            }
            case TKind::EmptyCells:
                table.ClearCells(cells);
                break;
            case TKind::Page:
                // The record keeps its own hold on the page, so the same step can be restored
                // again.
                table.PutPage(cells.firstRow / TPrinterPage::kRows, step->page);
                break;
            case TKind::RowCount:
                table.SetRowCount(step->rowCount);
                break;
            case TKind::Inserted:
                table.RemoveRows(cells.firstRow, cells.RowCount());
                break;
            case TKind::Removed:
                table.InsertRows(cells.firstRow, cells.RowCount());
                break;
        }
    }
    // Without Close, the batch's end would drop everything written since the last row move.
    if (batch) batch->Close();
}
