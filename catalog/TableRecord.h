// What a change to the printer table overwrote, so that the change can be taken back: the
// earlier texts of the cells it wrote, the rows it removed with their texts, the rows it
// inserted and the row count it set, in the order of the change. It keeps nothing of what the
// change wrote: a cell that was empty costs a few bytes for a whole run of rows, a written one
// its old text, and a block of rows emptied whole is kept as the block itself, shared rather
// than copied. It knows nothing of windows or of a history of many changes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "catalog/PrinterTable.h"

class TPrinterPage;

class TTableRecord {
public:
    // True when the change overwrote nothing: it changed nothing at all.
    bool Empty() const { return steps_.empty(); }
    // About how much memory the record holds, in bytes.
    std::size_t Bytes() const;

    // Puts back what the record holds, last step first, and returns the record of this restore:
    // what it overwrote, the change itself, which restored in turn brings the change back.
    // The observer hears of the cells in one call, as from a TPrinterTable::TBatch, or in one
    // call for each run of them between rows inserted or removed.
    TTableRecord Restore(TPrinterTable& table) const;

private:
    friend class TPrinterTable;

    // Called by the table just before it writes columns firstCol to lastCol of `row`.
    void Writing(const TPrinterTable& table, int firstCol, int lastCol, int row);
    // Called by the table just before it changes RowCount from `oldCount`.
    void SettingRowCount(int oldCount);
    // Called by the table just after it inserted `count` rows at `row`.
    void Inserted(int row, int count);
    // Called by the table as it takes the block `pageIndex` out whole, or puts one there in
    // place of none: the block itself is what it overwrote, kept as it is, without a copy.
    void Dropped(int pageIndex, std::shared_ptr<TPrinterPage> page);
    void EmptyBlock(int pageIndex);
    // Called by the table when a recording ends: the record gives back the room it reserved.
    void Finish();
    // Called by the table just after it removed `count` rows at `row`; their texts were
    // recorded by Writing before.
    void Removed(int row, int count);

    void RestoreInto(TPrinterTable& table) const;

    enum class TKind { Texts, EmptyCells, Page, RowCount, Inserted, Removed };
    struct TStep {
        TKind kind;
        // Texts and EmptyCells: the cells; Inserted and Removed: the rows, in firstRow..lastRow.
        TCellRange cells;
        // RowCount: the count before.
        int rowCount = 0;
        // Texts: where the texts of its rows begin in bytes_, row by row, column by column,
        // each as its length in base-128 digits and then its bytes.
        std::size_t offset = 0;
        // Page: the block, rows cells.firstRow to cells.lastRow. Shared with the table once
        // restored, which copies a shared block before it changes it.
        std::shared_ptr<TPrinterPage> page;
    };

    std::vector<TStep> steps_;
    std::string bytes_;
};
