// The search's snapshot: slot r holds table row r as typed values, as the last search read it.
// It holds the table's own blocks of rows, shared and never changed, instead of copies of their
// texts. It selects the printers that answer a question and writes their entries; it neither
// reads the table (the table hands it its blocks) nor reads the question's texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Printer.h"
#include "catalog/PrinterColumn.h"

class TPrinterPage;

// A printer that a search found: its slot (the table's row) and the numbers its entry shows.
struct TFoundPrinter {
    int row = 0;
    std::int32_t speed = 0;
    std::int32_t price = 0;

    friend bool operator==(const TFoundPrinter&, const TFoundPrinter&) = default;
};

// The first cell of a row whose number is not an integer: where it is and its text.
struct TUnreadableCell {
    int col = 0;
    int row = 0;
    std::string text;
};

class TPrinterArray {
public:
    // Block i holds the slots from i * TPrinterPage::kRows; null where no row of it was written.
    using TPages = std::vector<std::shared_ptr<const TPrinterPage>>;

    std::size_t size() const { return size_; }
    // A copy of slot `slot`'s record. Slot 0, the header's, is never written and reads as an
    // empty record, as does a slot that no search has reached. Throws std::out_of_range from
    // size() on.
    TPrinter operator[](std::size_t slot) const;
    // The six texts of a slot as the table held them, for a slot whose numbers were all read;
    // empty texts for slot 0 and for a slot no search has reached. Valid until the next Take or
    // clear. Throws std::out_of_range from size() on.
    std::array<std::string_view, kPrinterColumnCount> Texts(std::size_t slot) const;
    // No slots, and no hold on any block of the table.
    void clear();

    // Takes `slots` slots from `pages`, the table's blocks as it handed them out (missing or null
    // ones stand for rows never written), when the
    // speed, price and quantity of every slot from 1 on are integers, and returns nothing.
    // Otherwise returns the first cell that is not, in slot order and columns speed, price,
    // quantity, and keeps the slots before it from `pages`, that slot's texts and the numbers
    // read before the cell from `pages` and the rest of it as it was, and every later slot as
    // it was, or empty where the snapshot grows.
    std::optional<TUnreadableCell> Take(TPages pages, std::size_t slots);

    // The slots from 1 on whose type is `type`, compared byte for byte, whose quantity is above
    // 0 and whose price is at most `maxPrice`, in slot order.
    std::vector<TFoundPrinter> Select(std::string_view type, std::int32_t maxPrice) const;
    // One entry for each found printer (as Select gave them, in any order), read from its slot:
    //   "<row>) <name>\r    <manufacturer>, <speed> стр/мин, <price> руб\r\r"
    std::string Entries(std::span<const TFoundPrinter> found) const;

private:
    void TakeUntil(const TPages& pages, std::size_t slots, std::size_t failedSlot, int numbersRead);
    const TPrinterPage* PageOf(std::size_t slot) const;

    TPages pages_;
    std::size_t size_ = 0;
};
