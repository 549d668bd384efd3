#include "ui/CellToolTip.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

#include "ui/CharacterBoundary.h"
#include "ui/GridLines.h"
#include "ui/VisiblePrefix.h"

namespace {

// A tip longer than this shows its beginning: a cell may hold megabytes, and a tip is laid out
// whole.
constexpr qsizetype kLongestTip = 4000;

QString TextOf(const QTableView& view, const QModelIndex& index) {
    return view.model()->data(index, Qt::DisplayRole).toString();
}

// A cell shows its first line only: what follows a line break is cut off, however short.
bool HasLineBreak(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        return ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator ||
               ch == QChar::ParagraphSeparator;
    });
}

bool CutOff(const QTableView& view, const QModelIndex& index, const QString& text) {
    if (text.isEmpty()) return false;
    if (HasLineBreak(text)) return true;
    // The room the style leaves for an item's text: the cell inside its lines, less a margin
    // at either side.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const int room = CellContent(view.visualRect(index)).width() - 2 * margin;
    const QFontMetrics metrics = view.fontMetrics();
    const QStringView shown = VisiblePrefix(text, metrics, room);
    return shown.size() < text.size() || metrics.horizontalAdvance(shown.toString()) > room;
}

}  // namespace

bool CellTextCutOff(const QTableView& view, int row, int column) {
    const QModelIndex index = view.model()->index(row, column);
    return index.isValid() && CutOff(view, index, TextOf(view, index));
}

void ShowCellToolTip(const QTableView& view, const QHelpEvent& event) {
    const QModelIndex index = view.indexAt(event.pos());
    const QString text = index.isValid() ? TextOf(view, index) : QString();
    if (!index.isValid() || !CutOff(view, index, text)) {
        QToolTip::hideText();
        return;
    }
    // Rich text, escaped, so that nothing in the cell is read as markup. A text that fits half
    // the screen stays on its lines; a longer one wraps at the tip's width instead of running
    // off the screen. Spaces and line breaks are kept as they are either way.
    QString shown = text.size() > kLongestTip
                        ? text.first(CharacterBoundary(text, kLongestTip, false)) + u'…'
                        : text;
    const QScreen* screen = view.screen();
    const bool fits = screen != nullptr && view.fontMetrics().boundingRect(shown).width() <
                                               screen->availableGeometry().width() / 2;
    shown = (fits ? QStringLiteral("<p style=\"white-space:pre\">")
                  : QStringLiteral("<p style=\"white-space:pre-wrap\">")) +
            shown.toHtmlEscaped() + QStringLiteral("</p>");
    QToolTip::showText(event.globalPos(), shown, view.viewport(), view.visualRect(index));
}
