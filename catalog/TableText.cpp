#include "catalog/TableText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <span>
#include <stdexcept>

#include "catalog/PrinterRow.h"

namespace {

void CheckColumns(const TCellRange& cells) {
    if (cells.Empty()) return;
    if (cells.firstCol < 0 || cells.lastCol >= kPrinterColumnCount) {
        throw std::out_of_range("table text: columns " + std::to_string(cells.firstCol) + ".." +
                                std::to_string(cells.lastCol) + " are not all within 0.." +
                                std::to_string(kPrinterColumnCount - 1));
    }
    if (cells.firstRow < 0) {
        throw std::out_of_range("table text: row " + std::to_string(cells.firstRow) +
                                " is negative");
    }
}

// The bytes that make a cell need quotes: they would otherwise end it or start a quote.
constexpr std::array<bool, 256> kQuoted = [] {
    std::array<bool, 256> quoted{};
    quoted['\t'] = quoted['\n'] = quoted['\r'] = quoted['"'] = true;
    return quoted;
}();

bool NeedsQuotes(std::string_view cell) {
    return std::any_of(cell.begin(), cell.end(),
                       [](char c) { return kQuoted[static_cast<unsigned char>(c)]; });
}

void AppendCell(std::string& out, std::string_view cell) {
    if (!NeedsQuotes(cell)) {
        out.append(cell);
        return;
    }
    out.push_back('"');
    for (std::size_t start = 0;;) {
        const std::size_t quote = cell.find('"', start);
        if (quote == std::string_view::npos) {
            out.append(cell.substr(start));
            break;
        }
        out.append(cell.substr(start, quote + 1 - start));
        out.push_back('"');
        start = quote + 1;
    }
    out.push_back('"');
}

void AppendHtmlCell(std::string& out, std::string_view cell) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
        switch (const char c = cell[i]) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '"':
                out.append("&quot;");
                break;
            case '\r':
                if (i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
                out.append("<br>");
                break;
            case '\n':
                out.append("<br>");
                break;
            default:
                out.push_back(c);
                break;
        }
    }
}

bool EndsCell(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

// The first tab or line break at or after `from`, or the text's end, eight bytes at a time: a
// word with no byte below 14 holds neither.
std::size_t PlainEnd(std::string_view text, std::size_t from) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // The lowest bit set marks the first byte below 14; the bits above it may be wrong.
            const std::uint64_t below = (word - 14 * kOnes) & ~word & (0x80 * kOnes);
            if (below == 0) {
                p += 8;
                continue;
            }
            p += std::countr_zero(below) / 8;
            if (EndsCell(*p)) return static_cast<std::size_t>(p - begin);
            ++p;
        }
    }
    while (p < end && !EndsCell(*p)) ++p;
    return static_cast<std::size_t>(p - begin);
}

// Whether the row holds text outside columns first to last.
bool HoldsTextBeside(const TPrinterTable& table, int row, int first, int last) {
    if (first == 0 && last == kPrinterColumnCount - 1) return false;
    return table.HasText(row, 0, first - 1) ||
           table.HasText(row, last + 1, kPrinterColumnCount - 1);
}

const char* ColumnsWord(int count) {
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return "столбцов";
    if (last == 1) return "столбец";
    if (last >= 2 && last <= 4) return "столбца";
    return "столбцов";
}

}  // namespace

TTextRows::TTextRows(std::string_view text) : text_(text), done_(text.empty()) {
    // One line break at the very end ends the last row and starts none.
    if (text_.ends_with("\r\n")) {
        text_.remove_suffix(2);
    } else if (text_.ends_with('\n') || text_.ends_with('\r')) {
        text_.remove_suffix(1);
    }
}

std::size_t TTextRows::Next(std::span<std::string_view> cells) {
    if (done_) return 0;
    copiesUsed_ = 0;
    for (std::size_t count = 1;; ++count) {
        if (count > cells.size()) {
            done_ = true;
            return count;
        }
        cells[count - 1] = ReadCell();
        if (at_ >= text_.size()) {
            done_ = true;
            return count;
        }
        const char separator = text_[at_++];
        if (separator == '\t') continue;
        if (separator == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
        return count;
    }
}

std::string& TTextRows::Copy() {
    if (copiesUsed_ == copies_.size()) copies_.emplace_back();
    std::string& copy = copies_[copiesUsed_++];
    copy.clear();
    return copy;
}

std::string_view TTextRows::ReadCell() {
    const std::size_t start = at_;
    if (start >= text_.size() || text_[start] != '"') {
        at_ = PlainEnd(text_, start);
        return text_.substr(start, at_ - start);
    }
    return ReadQuotedCell(start);
}

std::string_view TTextRows::ReadQuotedCell(std::size_t start) {
    // A quoted cell: find its closing quote, noting whether any quote inside is doubled. Over a
    // whole text these searches look at each byte a few times at most. One that finds its quote
    // ends within the cell, which then takes everything up to that quote. One that finds none
    // runs to the end once a text at most: it paired every quote after it, so a later cell's
    // opening quote is the first of such a pair, and that cell's own search, pairing the same
    // run of quotes one place later, ends on the run's last quote.
    bool doubled = false;
    std::size_t close = start + 1;
    for (;; ++close) {
        close = text_.find('"', close);
        if (close == std::string_view::npos) {
            // Never closed: the quote was the text's own.
            at_ = PlainEnd(text_, start);
            return text_.substr(start, at_ - start);
        }
        if (close + 1 < text_.size() && text_[close + 1] == '"') {
            doubled = true;
            ++close;
            continue;
        }
        break;
    }
    const std::string_view inside = text_.substr(start + 1, close - start - 1);
    at_ = PlainEnd(text_, close + 1);
    // Quotes around nothing that needs them are the cell's own: spreadsheets write a cell that
    // begins with a quote as it is, and quote only cells that hold a tab, a line break or a quote.
    if (!doubled && inside.find_first_of("\t\n\r") == std::string_view::npos)
        return text_.substr(start, at_ - start);
    const std::string_view after = text_.substr(close + 1, at_ - close - 1);
    if (!doubled && after.empty()) return inside;
    std::string& copy = Copy();
    for (std::size_t i = 0; i < inside.size(); ++i) {
        copy.push_back(inside[i]);
        if (inside[i] == '"') ++i;  // the second of a doubled pair
    }
    copy.append(after);
    return copy;
}

std::string CellsAsText(const TPrinterTable& table, const TCellRange& cells) {
    CheckColumns(cells);
    std::string out;
    if (cells.Empty()) return out;
    TPrinterRow row;
    for (int r = cells.firstRow;; ++r) {
        table.ReadRow(r, row);
        for (int col = cells.firstCol; col <= cells.lastCol; ++col) {
            if (col > cells.firstCol) out.push_back('\t');
            AppendCell(out, row.texts[col]);
        }
        out.push_back('\n');
        if (r == cells.lastRow) break;
        if (r == cells.firstRow) {
            // The first row's length stands for the others: one allocation in the usual case.
            const auto rows = static_cast<std::size_t>(cells.RowCount());
            out.reserve(out.size() * rows + out.size() * rows / 8);
        }
    }
    return out;
}

namespace {

template <typename Cells>
void AppendRow(std::string& out, const Cells& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out.push_back('\t');
        AppendCell(out, cells[i]);
    }
    out.push_back('\n');
}

}  // namespace

std::string RowsAsText(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const std::vector<std::string>& row : rows) AppendRow(out, row);
    return out;
}

void AppendRowAsText(std::string& out, std::span<const std::string_view> cells) {
    AppendRow(out, cells);
}

std::string TableTextAsHtml(std::string_view text) {
    // Every cell marked as text, so that spreadsheets keep it as it is rather than reading
    // numbers, dates or formulas into it: sdnum for LibreOffice (format "@" in Russian), the
    // style's mso-number-format for Excel; white-space keeps its spaces where that is heeded.
    std::string out =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "<meta name=\"generator\" content=\"" +
        std::string(kHtmlGenerator) +
        "\"><style>td { mso-number-format: \"\\@\"; white-space: pre; }</style>"
        "</head><body><table>\n";
    out.reserve(out.size() + text.size() * 3);
    std::array<std::string_view, kPrinterColumnCount> cells;
    for (TTextRows reader(text);;) {
        const std::size_t count = reader.Next(cells);
        if (count == 0 || count > cells.size()) break;
        out.append("<tr>");
        for (std::size_t i = 0; i < count; ++i) {
            out.append("<td sdnum=\"1049;0;@\">");
            AppendHtmlCell(out, cells[i]);
            out.append("</td>");
        }
        out.append("</tr>\n");
    }
    out.append("</table></body></html>\n");
    return out;
}

std::string TooWideMessage(std::int64_t textRow, int roomColumns) {
    return "Вставляемый блок шире таблицы: его строка " + std::to_string(textRow) +
           " не помещается в " + std::to_string(roomColumns) + " " + ColumnsWord(roomColumns) +
           " от текущего столбца до последнего. Ничего не вставлено.";
}

std::string TooLargeMessage() {
    return "Вставляемый блок слишком велик: для него не хватит памяти. Ничего не вставлено.";
}

void TArrivingText::Add(std::string_view piece) {
    if (quoted_) return;
    const std::size_t seen = seen_;
    seen_ += piece.size();
    if (const std::size_t quote = piece.find('"'); quote != std::string_view::npos) {
        piece = piece.substr(0, quote);
        quoted_ = true;
    }
    for (std::size_t at = 0; (at = PlainEnd(piece, at)) < piece.size(); ++at) {
        const std::uint64_t position = seen + at;
        switch (piece[at]) {
            case '\t':
                if (++cells_ > room_)
                    throw EPasteError(TooWideMessage(row_, static_cast<int>(room_)));
                break;
            case '\r':
                ++row_;
                cells_ = 1;
                crEnd_ = position + 1;
                break;
            default:
                // A line feed, which ends a row unless it follows a carriage return.
                if (position != crEnd_) {
                    ++row_;
                    cells_ = 1;
                }
                break;
        }
    }
}

TCellRange PasteText(TPrinterTable& table, int col, int row, std::string_view text,
                     std::size_t memoryLimit) {
    if (col < 0 || col >= table.ColCount()) {
        throw std::out_of_range("paste: column " + std::to_string(col) + " is outside 0.." +
                                std::to_string(table.ColCount() - 1));
    }
    if (row < table.FixedRows()) {
        throw std::out_of_range("paste: row " + std::to_string(row) + " is not a data row");
    }
    // Each row is written as soon as it is read: the batch keeps the table as it was until the
    // whole text has gone in, and drops what was written when anything fails on the way.
    TPrinterTable::TBatch batch(table);
    const int room = table.ColCount() - col;
    const int oldRowCount = table.RowCount();
    // A row's whole texts: those left of `col`, and right of the row's last cell, stay empty.
    std::array<std::string_view, kPrinterColumnCount> texts{};
    const std::span<std::string_view> fit(texts.data() + col, static_cast<std::size_t>(room));
    std::size_t width = 0;
    std::size_t kept = 0;
    std::int64_t end = row;  // the row count that shows the rows written so far
    TTextRows reader(text);
    for (std::size_t count; (count = reader.Next(fit)) != 0; ++end) {
        if (count > fit.size()) throw EPasteError(TooWideMessage(end - row + 1, room));
        if (end == std::numeric_limits<int>::max()) {
            throw EPasteError(
                "Вставляемый блок не помещается в таблицу: в нём слишком много строк. Ничего не "
                "вставлено.");
        }
        kept += kRowCost;
        for (std::size_t i = 0; i < count; ++i) kept += fit[i].size();
        if (kept > memoryLimit) throw EPasteError(TooLargeMessage());
        const int r = static_cast<int>(end);
        const int last = col + static_cast<int>(count) - 1;
        if (r >= oldRowCount && HoldsTextBeside(table, r, col, last)) {
            // A row added shows only what is pasted, not what it held out of view before.
            std::fill(fit.begin() + static_cast<std::ptrdiff_t>(count), fit.end(),
                      std::string_view{});
            table.SetCells(0, r, texts);
        } else {
            table.SetCells(col, r, fit.first(count));
        }
        width = std::max(width, count);
    }
    if (end == row) return TCellRange{};
    if (end > table.RowCount()) table.SetRowCount(static_cast<int>(end));
    batch.Close();
    return TCellRange{col, row, col + static_cast<int>(width) - 1, static_cast<int>(end - 1)};
}
