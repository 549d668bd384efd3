// The printer table's cells as text for other programs, the way spreadsheets exchange them on
// the clipboard: rows of tab-separated cells, and an HTML table for word processors. It also
// reads such text back into the table. It knows nothing of a clipboard; the window puts the
// texts there and takes them from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Exceptions.h"
#include "catalog/PrinterTable.h"

// A paste that would not fit the table. The message says why, in the window's language; the
// table is left as it was.
class EPasteError : public Exception {
public:
    using Exception::Exception;
};

// The cells of `cells` as rows of tab-separated texts, each row ended by a line feed ("\n").
// A cell that holds a tab, a line feed, a carriage return or a double quote is written between
// double quotes, each of its double quotes doubled; every other cell is written as it is, spaces
// included. PasteText reads the result back to the same texts, byte for byte. Rows at or
// beyond RowCount are read as the table keeps them. Throws std::out_of_range for columns outside
// 0..5 or a negative row.
std::string CellsAsText(const TPrinterTable& table, const TCellRange& cells);

// Rows of cell texts, as many cells a row as it holds, written as CellsAsText writes cells.
std::string RowsAsText(const std::vector<std::vector<std::string>>& rows);
// One such row appended to `out`.
void AppendRowAsText(std::string& out, std::span<const std::string_view> cells);

// The cells of a tab-separated text, read as PasteText reads it, as a UTF-8 HTML document holding
// one <table>, one <tr> a row and one <td> a cell; "&", "<", ">" and '"' are escaped, and a line
// break in a cell becomes <br>. Every cell is marked as text for LibreOffice and Excel, its
// spaces kept, and the document names kHtmlGenerator as its generator. A row of more cells than
// the table's six ends the table there.
std::string TableTextAsHtml(std::string_view text);

// The generator TableTextAsHtml names, by which a paste knows the HTML for its own.
inline constexpr char kHtmlGenerator[] = "printer-catalog";

// Writes the tab-separated text `text` into the table with its first cell at (col, row): each
// line of it into one row, from column `col` to the right, each row below the last. The text
// is read as spreadsheets write it:
//  - a row ends at "\n", "\r\n" or a lone "\r"; one line break at the very end ends the last
//    row and adds none. The empty text pastes nothing.
//  - cells are separated by tabs. A cell that begins with a double quote is quoted when what
//    its quotes enclose needs them: it runs to the next double quote that is not doubled, and
//    it holds a doubled quote (which stands for one "), a tab or a line break, which then belong
//    to the cell. Characters after its closing quote, up to the next tab or line break, are kept
//    as they are. Quotes around anything else are the cell's own, as spreadsheets write a cell
//    that begins with a quote: "abc" and "quoted" text are read as they stand. A quote that never
//    closes quotes nothing either.
//  - a row shorter than others leaves the cells to its right as they were.
// Rows needed beyond RowCount are added at the end and hold only the pasted texts: whatever
// they kept from before is emptied first. Returns the cells written (empty for the empty text).
// The observer hears of the rows first, then of all the cells at once.
//
// The text is read once, row by row, each row written as it is read. Throws EPasteError when a
// row has more cells than there are columns from `col` to the last (the rest of the text is not
// read), when the rows would pass the largest int, or when what the table would keep of the
// rows written passes `memoryLimit` bytes, counted as their cells' bytes and kRowCost a row.
// Throws std::out_of_range for a column outside 0..5 or a row below 1. Whatever it throws,
// std::bad_alloc included, the table is left as it was and the observer hears nothing.
TCellRange PasteText(TPrinterTable& table, int col, int row, std::string_view text,
                     std::size_t memoryLimit = std::numeric_limits<std::size_t>::max());

// Reads tab-separated text, as PasteText describes it, one row at a time, in time linear in
// the text whatever it holds (each byte looked at a few times at most).
// The cells are views of the text, or of the reader's own copies for quoted cells it had to
// change (doubled quotes); they stay valid until the next row is read.
class TTextRows {
public:
    explicit TTextRows(std::string_view text);

    // The next row's cells into `cells`, as many as fit; returns how many the row has, or 0 when
    // no row is left. A row of more cells than fit gives one more than fit, the rest of the row
    // unread: the reader goes no further.
    std::size_t Next(std::span<std::string_view> cells);

private:
    std::string& Copy();
    std::string_view ReadCell();
    // A cell that begins with a double quote at `start`.
    std::string_view ReadQuotedCell(std::size_t start);

    std::string_view text_;
    std::size_t at_ = 0;
    bool done_;
    // A deque keeps each copy where it is while more are added.
    std::deque<std::string> copies_;
    std::size_t copiesUsed_ = 0;
};

// Looks at a text for PasteText while it arrives, piece by piece, for a row of more cells than
// `roomColumns`, so that a paste can be refused before the rest of the text is read. It is sure
// of a row only while no double quote has come (a quoted cell may hold tabs and line breaks):
// from the first double quote on, it looks no further and leaves the rest to PasteText. Rows
// end and are numbered as PasteText has them.
class TArrivingText {
public:
    explicit TArrivingText(int roomColumns) : room_(static_cast<std::size_t>(roomColumns)) {}

    // Throws EPasteError with PasteText's message for the first row seen to be too wide.
    void Add(std::string_view piece);

private:
    std::size_t room_;
    std::int64_t row_ = 1;
    std::size_t cells_ = 1;   // in the row so far
    std::uint64_t seen_ = 0;  // the bytes of the pieces so far
    // Where a line feed would follow the last carriage return, as one line break with it.
    std::uint64_t crEnd_ = std::numeric_limits<std::uint64_t>::max();
    bool quoted_ = false;
};

// What the table keeps of a pasted row beside its texts' bytes, about: the lengths in front of
// its texts, its numbers, and its share of its block's tables.
inline constexpr std::size_t kRowCost = 40;

// The messages of PasteText's EPasteError for the `textRow`th row of the text (from 1) that has
// more cells than the `roomColumns` columns left, and for a text larger than memoryLimit.
std::string TooWideMessage(std::int64_t textRow, int roomColumns);
std::string TooLargeMessage();
