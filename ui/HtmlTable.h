// Reads the cells of the first table in an HTML document, as spreadsheets and word processors put
// tables on the clipboard, with Qt's HTML reader (QTextDocument): entities decoded, a <br> or a
// paragraph within a cell as a line feed. A cell's spaces and tabs are kept as written in
// LibreOffice Calc's HTML, which writes cells verbatim, and folded as a browser folds them in any
// other (word processors indent their cells' markup). A cell that spans several is read once, at
// its top left; the cells it covers read as empty. It knows nothing of the printer table or of
// the clipboard.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

// The rows of the first table's cells as UTF-8 texts, every row as wide as the table; nullopt
// when the document holds no table.
std::optional<std::vector<std::vector<std::string>>> HtmlTableCells(const QString& html);
