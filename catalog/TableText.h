// The printer table's cells as text for other programs, the way spreadsheets exchange them on
// the clipboard: rows of tab-separated cells, and an HTML table for word processors. It also
// reads such text back into the table. It knows nothing of a clipboard; the window puts the
// texts there and takes them from it.
#pragma once

#include <cstddef>
#include <deque>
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
// included. ReadTableText reads the result back to the same texts, byte for byte. Rows at or
// beyond RowCount are read as the table keeps them. Throws std::out_of_range for columns outside
// 0..5 or a negative row.
std::string CellsAsText(const TPrinterTable& table, const TCellRange& cells);

// The same cells as a UTF-8 HTML document holding one <table>, one <tr> a row and one <td> a
// cell; "&", "<", ">" and '"' are escaped, and a line break in a cell becomes <br>.
std::string CellsAsHtml(const TPrinterTable& table, const TCellRange& cells);

// Writes the tab-separated text `text` into the table with its first cell at (col, row): each
// line of it into one row, from column `col` to the right, each row below the last. The text
// is read as spreadsheets write it:
//  - a row ends at "\n", "\r\n" or a lone "\r"; one line break at the very end ends the last
//    row and adds none. The empty text pastes nothing.
//  - cells are separated by tabs. A cell that begins with a double quote is quoted: it runs to
//    the next double quote that is not doubled, "" inside it stands for one ", and tabs and
//    line breaks inside it belong to the cell. Characters after its closing quote, up to the
//    next tab or line break, are kept as they are. A quote that never closes quotes nothing:
//    that cell is read as plain text, its quote included.
//  - a row shorter than others leaves the cells to its right as they were.
// Rows needed beyond RowCount are added at the end and hold only the pasted texts: whatever
// they kept from before is emptied first. Returns the cells written (empty for the empty text).
// The observer hears of the rows first, then of all the cells at once.
//
// Throws EPasteError and changes nothing when a row of the text has more cells than there are
// columns from `col` to the last, or when the rows would pass the largest int. Throws
// std::out_of_range for a column outside 0..5 or a row below 1.
TCellRange PasteText(TPrinterTable& table, int col, int row, std::string_view text);

// Reads tab-separated text, as PasteText describes it, one row at a time. The cells are views of
// the text, or of the reader's own copies for quoted cells it had to change (doubled quotes);
// they stay valid until the next row is read.
class TTextRows {
public:
    explicit TTextRows(std::string_view text);

    // The next row's cells into `cells`; false, with `cells` empty, when no row is left.
    bool Next(std::vector<std::string_view>& cells);

private:
    std::size_t PlainEnd(std::size_t from) const;
    std::string& Copy();
    std::string_view ReadCell();

    std::string_view text_;
    std::size_t at_ = 0;
    bool done_;
    // A deque keeps each copy where it is while more are added.
    std::deque<std::string> copies_;
    std::size_t copiesUsed_ = 0;
};

// The message of the EPasteError for a text `textColumns` cells wide pasted where only
// `roomColumns` columns are left.
std::string TooWideMessage(int textColumns, int roomColumns);
