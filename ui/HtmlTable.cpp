#include "ui/HtmlTable.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// The first table among the frames of `frame`, depth first.
QTextTable* FirstTable(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) return table;
        if (QTextTable* table = FirstTable(child)) return table;
    }
    return nullptr;
}

// The cell's text; with `folded` (whitespace folded as a browser folds it) without the space that
// Qt's reader leaves at a line's start or end, as a browser shows none there.
std::string CellText(const QTextTableCell& cell, bool folded) {
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // selectedText gives a <br> as the line separator and a paragraph break as the paragraph
    // separator.
    QString text = cursor.selectedText();
    text.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    if (folded) {
        static const QRegularExpression lineEnds(QStringLiteral("^ +| +$"),
                                                 QRegularExpression::MultilineOption);
        text.remove(lineEnds);
    }
    return text.toStdString();
}

// Whether `html` is LibreOffice Calc's: LibreOffice wrote it (its generator meta) and it holds no
// paragraph. Calc writes each cell's text verbatim inside its <td>, a line break as <br> and no
// layout whitespace, so a cell's spaces and tabs are the cell's own. Word processors, LibreOffice
// Writer among them, write a cell as indented paragraphs, which only folding whitespace, as a
// browser does, reads right.
bool WrittenByCalc(const QString& html) {
    static const QRegularExpression generator(
        QStringLiteral(R"(<meta\s[^>]*name\s*=\s*"generator"[^>]*content\s*=\s*"LibreOffice)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paragraph(QStringLiteral(R"(<p[\s>])"),
                                              QRegularExpression::CaseInsensitiveOption);
    return generator.match(html).hasMatch() && !paragraph.match(html).hasMatch();
}

}  // namespace

std::optional<std::vector<std::vector<std::string>>> HtmlTableCells(const QString& html) {
    QTextDocument document;
    const bool verbatim = WrittenByCalc(html);
    if (verbatim) document.setDefaultStyleSheet(QStringLiteral("td, th { white-space: pre-wrap }"));
    document.setHtml(html);
    const QTextTable* table = FirstTable(document.rootFrame());
    if (!table) return std::nullopt;
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(table->rows()));
    for (int r = 0; r < table->rows(); ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        row.resize(static_cast<std::size_t>(table->columns()));
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c)
                row[static_cast<std::size_t>(c)] = CellText(cell, !verbatim);
        }
    }
    return rows;
}
