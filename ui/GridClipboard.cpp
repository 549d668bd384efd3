#include "ui/GridClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/TableText.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/CopiedCells.h"
#include "ui/HtmlTable.h"
#include "ui/IncomingText.h"
#include "ui/MemoryLeft.h"
#include "ui/PrinterTableModel.h"
#include "ui/StringGrid.h"
#include "ui/TableHistory.h"
#if defined(PRINTER_CATALOG_X11_SELECTION)
#include "ui/X11Selection.h"
#endif
#if defined(PRINTER_CATALOG_WAYLAND_SELECTION)
#include "ui/WaylandSelection.h"
#endif

namespace {

qsizetype CellCount(const TCellRange& cells) {
    return static_cast<qsizetype>(cells.ColCount()) * cells.RowCount();
}

// The most a paste may keep: three quarters of the memory left, so that the window, and the
// error box should the paste be refused, still have room.
std::size_t PasteMemoryLimit() {
    return MemoryLeft() / 4 * 3;
}

// Another program's HTML table, cell by cell, as tab-separated UTF-8 text; nothing when the
// clipboard holds none, or one without cells. Ours is left to its text, which holds the same
// cells and reads much faster. The HTML is read once.
std::optional<QByteArray> OthersHtmlTableText(const QMimeData& data) {
    if (!data.hasHtml() || qobject_cast<const TCopiedCells*>(&data)) return std::nullopt;
    const QString html = data.html();
    if (!html.contains(QLatin1String("<table"), Qt::CaseInsensitive) ||
        html.contains(QLatin1String("content=\"") + QLatin1String(kHtmlGenerator) + u'"'))
        return std::nullopt;
    const auto cells = HtmlTableCells(html);
    if (!cells || cells->empty()) return std::nullopt;
    const std::string text = RowsAsText(*cells);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of another client's clipboard as `selection` (an X11Selection or a
// WaylandSelection) reads it: another program's HTML table as Qt's clipboard `data` reads it
// (unless for a one-line field, without `roomColumns`), otherwise its UTF-8 text read by the
// program itself, so that a text larger than a paste may keep, or with a row wider than
// `roomColumns` (if given), is refused before it is read whole.
template <typename TSelection>
QByteArray SelectionText(TSelection& selection, const QMimeData& data,
                         std::optional<int> roomColumns) {
    if (!selection.Answered()) return {};
    if (roomColumns && selection.OffersHtml()) {
        if (auto table = OthersHtmlTableText(data)) return *std::move(table);
    }
    if (!selection.OffersText()) return data.text().toUtf8();
    // Rows are counted only where a width can refuse them: a one-line field takes any.
    std::optional<TArrivingText> arriving;
    if (roomColumns) arriving.emplace(*roomColumns);
    TClipboardText text = selection.ReadText(PasteMemoryLimit(), [&](std::string_view piece) {
        if (arriving) arriving->Add(piece);
    });
    switch (text.outcome) {
        case TClipboardText::TOutcome::kRead:
            // An empty text is asked of Qt's clipboard again: a compositor may serve only the
            // last offer it made the program for a clipboard (weston does), and close the pipe
            // of any other unwritten. Qt reads it then, as everywhere this reader does not apply.
            if (text.bytes.isEmpty()) return data.text().toUtf8();
            return std::move(text.bytes);
        case TClipboardText::TOutcome::kTooLarge:
            throw EPasteError(TooLargeMessage());
        case TClipboardText::TOutcome::kNoAnswer:
            break;
    }
    return {};
}

// What to paste, as tab-separated UTF-8 text: another program's HTML table, cell by cell, when
// it offers one (spreadsheets do, and their plain text loses what a cell holds); otherwise the
// text as the program holding it wrote it when it offers UTF-8 bytes (ours and most others do),
// or as Qt converts it. Throws EPasteError for another X or Wayland client's text larger than a
// paste may keep or with a row wider than `roomColumns` (Qt's clipboard elsewhere reads whatever
// it is given, and PasteText refuses it then). Without `roomColumns`, for a one-line field: the
// text alone, as Qt's own paste takes it, rows of any width.
QByteArray ClipboardText(std::optional<int> roomColumns) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
#if defined(PRINTER_CATALOG_X11_SELECTION)
    if (const auto selection = TX11Selection::Open())
        return SelectionText(*selection, *data, roomColumns);
#endif
#if defined(PRINTER_CATALOG_WAYLAND_SELECTION)
    if (const auto selection = TWaylandSelection::Open())
        return SelectionText(*selection, *data, roomColumns);
#endif
    if (roomColumns) {
        if (auto table = OthersHtmlTableText(*data)) return *std::move(table);
    }
    const QString utf8 = QString::fromLatin1(TCopiedCells::kUtf8Text);
    if (data->hasFormat(utf8)) {
        QByteArray text = data->data(utf8);
        if (!text.isEmpty()) return text;
    }
    return data->text().toUtf8();
}

}  // namespace

QString TGridClipboard::LineText() {
    return QString::fromUtf8(ClipboardText(std::nullopt));
}

bool TGridClipboard::HoldsCells(const QByteArray& text) {
    return text.contains('\t') || text.contains('\n') || text.contains('\r');
}

TGridClipboard::TGridClipboard(TStringGrid& grid) : QObject(&grid), grid_(grid) {}

bool TGridClipboard::KeyPress(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::Cut)) {
        Cut();
    } else if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (event->key() == Qt::Key_Delete &&
               (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Only the Delete key itself: the platform's Delete binding also holds Ctrl+D, which
        // would empty cells with no way back.
        Clear();
    } else if (event->matches(QKeySequence::SelectAll)) {
        grid_.selectAll();
    } else {
        return false;
    }
    event->accept();
    return true;
}

TCellRange TGridClipboard::Cells() const {
    const QItemSelection selection = grid_.selectionModel()->selection();
    const QModelIndex current = grid_.currentIndex();
    TCellRange cells;  // in the model's rows first
    if (!selection.isEmpty()) {
        // The grid selects one rectangle of contiguous cells; should the model have split it,
        // the rectangle around all its pieces.
        const QItemSelectionRange& first = selection.first();
        cells = TCellRange{first.left(), first.top(), first.right(), first.bottom()};
        for (const QItemSelectionRange& range : selection) {
            cells.firstCol = std::min(cells.firstCol, range.left());
            cells.firstRow = std::min(cells.firstRow, range.top());
            cells.lastCol = std::max(cells.lastCol, range.right());
            cells.lastRow = std::max(cells.lastRow, range.bottom());
        }
    } else if (current.isValid()) {
        cells = TCellRange{current.column(), current.row(), current.column(), current.row()};
    } else {
        return TCellRange{};
    }
    cells.firstRow = grid_.Model().TableRow(cells.firstRow);
    cells.lastRow = grid_.Model().TableRow(cells.lastRow);
    return cells;
}

void TGridClipboard::Copy() {
    const TCellRange cells = Cells();
    if (!cells.Empty() && CopyCells(cells)) emit Copied(cells);
}

bool TGridClipboard::CopyCells(const TCellRange& cells) {
    bool copied = false;
    TApplication::Guard([&] {
        const TBusyCursor busy(CellCount(cells));
        TCopiedCells::PutOnClipboard(CellsAsText(grid_.Table(), cells));
        copied = true;
    });
    return copied;
}

void TGridClipboard::Cut() {
    const TCellRange cells = Cells();
    // Only what is safely on the clipboard is emptied.
    if (cells.Empty() || !CopyCells(cells)) return;
    ClearCells(cells, QStringLiteral("вырезание"));
    emit CutDone(cells);
}

void TGridClipboard::Clear() {
    const TCellRange cells = Cells();
    if (cells.Empty()) return;
    ClearCells(cells, QStringLiteral("очистка"));
    emit Cleared(cells);
}

void TGridClipboard::ClearCells(const TCellRange& cells, const QString& noun) {
    TApplication::Guard([&] {
        const TBusyCursor busy(CellCount(cells));
        grid_.History().DoOnCells(noun, [&] {
            grid_.Table().ClearCells(cells);
            return cells;
        });
    });
}

std::optional<QByteArray> TGridClipboard::Text() const {
    const TCellRange target = Cells();
    if (target.Empty()) return std::nullopt;
    std::optional<QByteArray> text;
    TApplication::Guard([&] { text = ClipboardText(grid_.Table().ColCount() - target.firstCol); });
    return text;
}

void TGridClipboard::Paste() {
    if (const std::optional<QByteArray> text = Text()) Paste(*text);
}

void TGridClipboard::Paste(const QByteArray& text) {
    const TCellRange target = Cells();
    if (target.Empty()) return;
    TCellRange pasted;
    TApplication::Guard([&] {
        const TBusyCursor busy(text.size());
        pasted = grid_.History().DoOnCells(QStringLiteral("вставка"), [&] {
            return PasteText(
                grid_.Table(), target.firstCol, target.firstRow,
                std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                PasteMemoryLimit());
        });
    });
    if (pasted.Empty()) return;
    Select(pasted);
    emit Pasted(pasted);
}

// The cells just pasted are selected, as a spreadsheet selects them; the current cell stays
// their top left.
void TGridClipboard::Select(const TCellRange& cells) {
    grid_.SelectCells(cells);
}
