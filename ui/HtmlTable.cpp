#include "ui/HtmlTable.h"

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

std::string CellText(const QTextTableCell& cell) {
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // selectedText gives a <br> as the line separator and a paragraph break as the paragraph
    // separator.
    QString text = cursor.selectedText();
    text.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    return text.toStdString();
}

}  // namespace

std::optional<std::vector<std::vector<std::string>>> HtmlTableCells(const QString& html) {
    QTextDocument document;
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
                row[static_cast<std::size_t>(c)] = CellText(cell);
        }
    }
    return rows;
}
