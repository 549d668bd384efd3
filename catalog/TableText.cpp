#include "catalog/TableText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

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

bool TTextRows::Next(std::vector<std::string_view>& cells) {
    cells.clear();
    if (done_) return false;
    copiesUsed_ = 0;
    for (;;) {
        cells.push_back(ReadCell());
        if (at_ >= text_.size()) {
            done_ = true;
            return true;
        }
        const char separator = text_[at_++];
        if (separator == '\t') continue;
        if (separator == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
        return true;
    }
}

std::size_t TTextRows::PlainEnd(std::size_t from) const {
    while (from < text_.size() && !EndsCell(text_[from])) ++from;
    return from;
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
        at_ = PlainEnd(start);
        return text_.substr(start, at_ - start);
    }
    // A quoted cell: find its closing quote, noting whether any quote inside is doubled.
    bool doubled = false;
    std::size_t close = start + 1;
    for (;; ++close) {
        close = text_.find('"', close);
        if (close == std::string_view::npos) {
            // Never closed: the quote was the text's own.
            at_ = PlainEnd(start);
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
    at_ = PlainEnd(close + 1);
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

std::string CellsAsHtml(const TPrinterTable& table, const TCellRange& cells) {
    CheckColumns(cells);
    std::string out =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "</head><body><table>\n";
    TPrinterRow row;
    for (int r = cells.firstRow; !cells.Empty() && r <= cells.lastRow; ++r) {
        table.ReadRow(r, row);
        out.append("<tr>");
        for (int col = cells.firstCol; col <= cells.lastCol; ++col) {
            out.append("<td>");
            AppendHtmlCell(out, row.texts[col]);
            out.append("</td>");
        }
        out.append("</tr>\n");
        if (r == cells.lastRow) break;
    }
    out.append("</table></body></html>\n");
    return out;
}

std::string TooWideMessage(int textColumns, int roomColumns) {
    return "Вставляемый блок шире таблицы: в нём " + std::to_string(textColumns) + " " +
           ColumnsWord(textColumns) + ", а от текущего столбца до последнего — только " +
           std::to_string(roomColumns) + ". Ничего не вставлено.";
}

TCellRange PasteText(TPrinterTable& table, int col, int row, std::string_view text) {
    if (col < 0 || col >= table.ColCount()) {
        throw std::out_of_range("paste: column " + std::to_string(col) + " is outside 0.." +
                                std::to_string(table.ColCount() - 1));
    }
    if (row < table.FixedRows()) {
        throw std::out_of_range("paste: row " + std::to_string(row) + " is not a data row");
    }
    std::vector<std::string_view> cells;
    cells.reserve(kPrinterColumnCount);

    // First the whole text is measured, so that a paste that does not fit changes nothing.
    int width = 0;
    std::int64_t rows = 0;
    for (TTextRows reader(text); reader.Next(cells);) {
        width = std::max(width, static_cast<int>(std::min<std::size_t>(
                                    cells.size(), std::numeric_limits<int>::max())));
        ++rows;
    }
    if (rows == 0) return TCellRange{};
    const int room = table.ColCount() - col;
    if (width > room) throw EPasteError(TooWideMessage(width, room));
    const std::int64_t end = row + rows;  // the row count that shows the last pasted row
    if (end > std::numeric_limits<int>::max()) {
        throw EPasteError(
            "Вставляемый блок не помещается в таблицу: в нём слишком много строк. Ничего не "
            "вставлено.");
    }

    if (end > table.RowCount()) {
        // The rows added show only what is pasted, not what they held before.
        table.ClearCells(
            TCellRange{0, table.RowCount(), kPrinterColumnCount - 1, static_cast<int>(end - 1)});
        table.SetRowCount(static_cast<int>(end));
    }
    TPrinterTable::TBatch batch(table);
    int r = row;
    for (TTextRows reader(text); reader.Next(cells); ++r) table.SetCells(col, r, cells);
    return TCellRange{col, row, col + width - 1, static_cast<int>(end - 1)};
}
