// The printer table: the catalogue's only store of data, a grid of texts with six columns and
// one header row, and the four operations that the main window performs on it. It knows
// nothing of windows; a grid widget shows it and lets the user edit it through this interface.
//
// Cell texts are kept by row number independently of RowCount: a cell written beyond RowCount
// keeps its text out of view, and lowering RowCount hides rows without forgetting them. Memory
// grows with the rows actually written, not with RowCount or the highest row number.
//
// The rows live in blocks of TPrinterPage::kRows rows, with their numbers already read. The
// search shares the blocks instead of copying them, and so does a TTableRecord of a block
// emptied whole; the table copies a shared block before it changes it, so that what they hold
// never changes under them. Rows can also be inserted and removed in the middle, and every
// change can be recorded (TRecording) so that it can be taken back.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/PrinterColumn.h"

class TPrinterPage;
struct TPrinterRow;
class TTableRecord;

// FillTable writes its sample printers into rows 1 to kSampleRowCount.
inline constexpr int kSampleRowCount = 5;

// A rectangle of cells, its first and last column and row included. Empty when a last one is
// below its first.
struct TCellRange {
    int firstCol = 0;
    int firstRow = 0;
    int lastCol = -1;
    int lastRow = -1;

    bool Empty() const { return lastCol < firstCol || lastRow < firstRow; }
    int ColCount() const { return Empty() ? 0 : lastCol - firstCol + 1; }
    int RowCount() const { return Empty() ? 0 : lastRow - firstRow + 1; }
    friend bool operator==(const TCellRange&, const TCellRange&) = default;
};

// Told of every change to a table, so that a view can follow it. RowCountAboutToChange comes
// before RowCount changes and RowCountChanged after it; the others come after the change.
// CellsChanged stands for more than one cell at once, those of one SetCells or all those
// written while a TPrinterTable::TBatch was open: one call for the rectangle that holds them,
// instead of one CellChanged each. RowsAboutToBeInserted and RowsAboutToBeRemoved come before
// InsertRows and RemoveRows change the table, RowsInserted and RowsRemoved after. The calls must
// not throw: the change they tell of is made.
class TTableObserver {
public:
    virtual void RowCountAboutToChange(int oldCount, int newCount) noexcept = 0;
    virtual void RowCountChanged(int oldCount, int newCount) noexcept = 0;
    virtual void RowsAboutToBeInserted(int row, int count) noexcept = 0;
    virtual void RowsInserted(int row, int count) noexcept = 0;
    virtual void RowsAboutToBeRemoved(int row, int count) noexcept = 0;
    virtual void RowsRemoved(int row, int count) noexcept = 0;
    virtual void CellChanged(int col, int row) noexcept = 0;
    virtual void CellsChanged(const TCellRange& cells) noexcept = 0;
    virtual void ColWidthChanged(int col) noexcept = 0;

protected:
    ~TTableObserver() = default;
};

class TPrinterTable {
public:
    TPrinterTable();
    ~TPrinterTable();
    TPrinterTable(const TPrinterTable&) = delete;
    TPrinterTable& operator=(const TPrinterTable&) = delete;

    int ColCount() const { return kPrinterColumnCount; }
    int RowCount() const { return batchDepth_ > 0 ? batchRowCount_ : rowCount_; }
    // Throws std::invalid_argument below 1: the header row always stays.
    void SetRowCount(int rows);

    int FixedRows() const { return 1; }
    int FixedCols() const { return 0; }

    // The text of a cell; a cell never written reads as the empty text. The view is valid until
    // the next change of the table. Throws std::out_of_range for a column outside 0..5 or a
    // negative row.
    std::string_view Cell(int col, int row) const;
    // The whole row at once, its texts as Cell gives them; the fast way to read row by row.
    void ReadRow(int row, TPrinterRow& out) const;
    // Whether columns firstCol to lastCol of the row hold any text (none when firstCol is past
    // lastCol), without reading the texts. The columns must lie within 0..5, the row from 0 up.
    bool HasText(int row, int firstCol, int lastCol) const;
    // Stores a copy of the text, for any row from 0 up, within RowCount or beyond it. Same
    // errors as Cell.
    void SetCell(int col, int row, std::string_view text);
    // SetCell for texts[i] into column firstCol + i of `row`, the row's cells rewritten once for
    // all of them. The columns must lie within 0..5.
    void SetCells(int firstCol, int row, std::span<const std::string_view> texts);
    // Empties the cells, within RowCount or beyond it; rows with nothing written cost nothing,
    // and a block of rows emptied whole is dropped at once. Same errors as Cell for its corners.
    void ClearCells(const TCellRange& cells);

    // Inserts `count` empty rows before `row`, 1 to RowCount (RowCount appends them): every row
    // from `row` on, the texts kept beyond RowCount included, moves down by `count`, and
    // RowCount grows by `count`. Texts that would move past the largest row number are dropped.
    // Throws std::out_of_range for such a `row` or a `count` below 1 or past the largest int.
    void InsertRows(int row, int count);
    // Removes rows `row` to `row` + `count` - 1, all within 1..RowCount - 1, and their texts:
    // every row below them, the texts kept beyond RowCount included, moves up by `count`, and
    // RowCount falls by `count`. So the row that AddRow would show next is the same as before.
    // Throws std::out_of_range for rows outside that range or a `count` below 1.
    void RemoveRows(int row, int count);

    // Writes many cells at once, all or nothing, as a paste does. While a batch is open, the
    // cells written and RowCount set are kept aside: reading the table shows them, what
    // SharePages hands out does not, and the observer hears nothing of them. Close makes them
    // the table's and tells the observer: first of RowCount, then of all the cells in one call
    // (CellChanged when they are one cell, CellsChanged otherwise). A batch that ends without
    // Close, as when an exception passes, drops them: the table is as it was before the batch,
    // and the observer hears nothing, and a recording forgets them. Changes of widths are made
    // and told at once, as always; InsertRows and RemoveRows are not for a batch (they throw
    // std::logic_error within one). Batches may nest: an inner one joins the outermost, whose
    // Close or end decides for all.
    class TBatch {
    public:
        explicit TBatch(TPrinterTable& table);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

        // Keeps what was written. Closing twice does nothing more.
        void Close() noexcept;

    private:
        TPrinterTable& table_;
        bool open_ = true;
    };

    // Records every change into `record` while it lasts, what each change overwrote; the one
    // opened last records, and the one it hid records again once it closes.
    class TRecording {
    public:
        TRecording(TPrinterTable& table, TTableRecord& record);
        ~TRecording();
        TRecording(const TRecording&) = delete;
        TRecording& operator=(const TRecording&) = delete;

    private:
        TPrinterTable& table_;
        TTableRecord* outer_;
    };

    int ColWidth(int col) const;
    // Throws std::out_of_range for a bad column and std::invalid_argument for a negative width.
    void SetColWidth(int col, int width);

    int DefaultColWidth() const { return 64; }
    int DefaultRowHeight() const { return 24; }
    int GridLineWidth() const { return 1; }

    // At most one observer; nullptr detaches it. The table does not own it.
    void SetObserver(TTableObserver* observer) { observer_ = observer; }

    // The blocks that hold rows 0 to rows - 1, block i holding the kRows rows from i * kRows;
    // null where no cell of a block was ever written. A block handed out never changes.
    std::vector<std::shared_ptr<const TPrinterPage>> SharePages(int rows) const;

private:
    friend class TTableRecord;
    using TPages = std::map<int, std::shared_ptr<TPrinterPage>>;

    const TPrinterPage* FindPage(int row) const;
    // Every change of the blocks goes through these two, which make FindPage and PageFor forget
    // the blocks they remember. SetPage puts `page` as block `index`, among the batch's blocks
    // while a batch is open (where null stands for a block the batch dropped), among the
    // table's otherwise (null: none); it returns the page. SetPages makes `pages` the table's
    // blocks and drops the batch's.
    TPrinterPage* SetPage(int index, std::shared_ptr<TPrinterPage> page);
    void SetPages(TPages pages) noexcept;
    // Puts `page` in as block `index`, in place of whatever was there, as a restore does.
    void PutPage(int index, std::shared_ptr<TPrinterPage> page);
    // Block `index` as reading sees it, shared; null where there is none.
    std::shared_ptr<TPrinterPage> SharedPage(int index) const;
    TPrinterPage& PageFor(int row);
    void Changed(const TCellRange& cells) noexcept;
    void TellRowCount(int old, int rows) noexcept;
    void CloseBatch() noexcept;
    void DropBatch() noexcept;
    // The blocks with an index from `first` to `last` that hold rows, as reading sees them.
    std::vector<int> PagesBetween(int first, int last) const;
    // Every stored row below `keepBelow` stays, those from `keepBelow` to `from` - 1 go, and
    // those from `from` on move by `by` rows.
    void ShiftRows(int keepBelow, int from, int by);

    int rowCount_ = 3;
    std::array<int, kPrinterColumnCount> colWidths_;
    // Rows are kept in pages of consecutive rows; only pages with a written cell exist. A page
    // that SharePages has handed out and is still held elsewhere is copied before a change.
    TPages pages_;
    // The page of the last lookup: reading row after row costs one map search per page. The
    // program reads its table from one thread only.
    mutable int cachedPageIndex_ = -1;
    mutable const TPrinterPage* cachedPage_ = nullptr;
    TTableObserver* observer_ = nullptr;
    int batchDepth_ = 0;
    // What the open batch has written so far: the rectangle around its cells, its own copies of
    // the pages it wrote (new pages, or copies of the table's), and the RowCount it set.
    TCellRange batched_;
    TPages batchPages_;
    int batchRowCount_ = 0;
    // The batch's page that PageFor gave last.
    int batchPageIndex_ = -1;
    TPrinterPage* batchPage_ = nullptr;
    // Where the record stood when the outermost batch opened, so that what a dropped batch
    // wrote is forgotten: its steps, its bytes, and its last step's cells, which a write in the
    // batch may have widened.
    struct TRecordMark {
        TTableRecord* record = nullptr;
        std::size_t steps = 0;
        std::size_t bytes = 0;
        TCellRange lastCells;
    };
    TRecordMark batchRecordMark_;
    // Where changes are recorded, if anywhere.
    TTableRecord* record_ = nullptr;
};

// Sets each column's width and header text, column 0 to 5 in turn.
void SetUpTable(TPrinterTable& table);
// One more row at the end; at the largest int it leaves RowCount as it is.
void AddRow(TPrinterTable& table);
// One row fewer at the end, unless only the header and one data row are left.
void DeleteRow(TPrinterTable& table);
// Writes the five sample printers into rows 1 to 5, over whatever those cells held.
void FillTable(TPrinterTable& table);
