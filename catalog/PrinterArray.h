// The search's snapshot: slot r holds table row r as typed values, as the last search read it.
// It holds the table's own blocks of rows, shared and never changed, instead of copies of their
// texts; it neither reads the table nor searches it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "catalog/Printer.h"

class TPrinterPage;

class TPrinterArray {
public:
    using TPages = std::vector<std::shared_ptr<const TPrinterPage>>;

    std::size_t size() const { return size_; }
    // A copy of slot `slot`'s record. Slot 0, the header's, is never written and reads as an
    // empty record, as does a slot that no search has reached. Throws std::out_of_range from
    // size() on.
    TPrinter operator[](std::size_t slot) const;
    // No slots, and no hold on any block of the table.
    void clear();

    // The blocks a search reads: block i holds the slots from i * TPrinterPage::kRows.
    const TPages& Pages() const { return pages_; }

    // After a search that read every row: `slots` slots, filled from `pages` as the table
    // handed them out.
    void Take(TPages pages, std::size_t slots);
    // After a search that stopped at `failedSlot`, having read the first `numbersRead` of its
    // numbers: the slots before it from `pages`, the failed slot's texts and those numbers
    // from `pages` and the rest of it as it was, and every later slot as it was, or empty
    // where the snapshot grows.
    void TakeUntil(const TPages& pages, std::size_t slots, std::size_t failedSlot, int numbersRead);

private:
    TPages pages_;
    std::size_t size_ = 0;
};
