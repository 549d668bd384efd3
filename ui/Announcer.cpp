#include "ui/Announcer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QItemSelectionModel>
#include <utility>

#include "catalog/PrinterTable.h"
#include "ui/Application.h"
#include "ui/CharacterBoundary.h"
#include "ui/GridClipboard.h"
#include "ui/StringGrid.h"
#include "ui/TableHistory.h"

namespace {

// A spoken entry of the result list is cut to this many characters: a cell may hold a book.
constexpr qsizetype kLongestSpokenEntry = 200;
// How many entries of the result list are spoken.
constexpr int kSpokenEntries = 2;

// One found printer's entry on one line: its pieces as the result list shows them, joined
// with commas, a line break in a text read as a space, an empty text left out.
QString SpokenEntry(const TPrinterArray& snapshot, const TFoundPrinter& printer) {
    const auto texts = snapshot.Texts(static_cast<std::size_t>(printer.row));
    // Enough of a text to fill the entry, not a whole book.
    const auto piece = [](std::string_view text) {
        return QString::fromUtf8(text.substr(0, 4 * kLongestSpokenEntry)).simplified();
    };
    const QString pieces[] = {
        QStringLiteral("%1) %2")
            .arg(printer.row)
            .arg(piece(texts[ColumnIndex(TPrinterColumn::Name)])),
        piece(texts[ColumnIndex(TPrinterColumn::Manufacturer)]),
        QStringLiteral("%1 стр/мин").arg(printer.speed),
        QStringLiteral("%1 руб").arg(printer.price),
    };
    QString spoken;
    for (const QString& line : pieces) {
        if (line.isEmpty()) continue;
        if (!spoken.isEmpty()) spoken += QStringLiteral(", ");
        spoken += line;
        if (spoken.size() > kLongestSpokenEntry) {
            spoken.truncate(CharacterBoundary(spoken, kLongestSpokenEntry, false));
            spoken += u'…';
            break;
        }
    }
    return spoken;
}

}  // namespace

TAnnouncer::TAnnouncer(QObject* window) : QObject(window) {
    setObjectName(QStringLiteral("Announcer"));
    // Both go out after the events that Qt sends for the same change.
    focusTimer_.setSingleShot(true);
    focusTimer_.setInterval(0);
    TApplication::Connect(&focusTimer_, &QTimer::timeout, this, &TAnnouncer::FocusCurrentCell);
    laterTimer_.setSingleShot(true);
    laterTimer_.setInterval(0);
    TApplication::Connect(&laterTimer_, &QTimer::timeout, this, &TAnnouncer::AnnounceSelection);
    window->installEventFilter(this);
}

void TAnnouncer::Announce(const QString& text) {
    if (!QAccessible::isActive()) return;
    text_ = text;
    rowsChanged_ = false;
    // The text is the name of the notification's one label.
    if (QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(this)) {
        if (QAccessibleInterface* label = notification->child(0)) {
            QAccessibleEvent named(label, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
    }
    // A notification that shows is what Orca speaks.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString TAnnouncer::SearchResult(const TPrinterArray& snapshot,
                                 std::span<const TFoundPrinter> found) {
    if (found.empty()) return QStringLiteral("Ничего не найдено");
    const auto entries = static_cast<qsizetype>(found.size());
    QString spoken = QStringLiteral("Найдено: %1.").arg(entries);
    for (qsizetype i = 0; i < kSpokenEntries && i < entries; ++i) {
        spoken += u' ' + SpokenEntry(snapshot, found[static_cast<std::size_t>(i)]) + u'.';
    }
    if (entries > kSpokenEntries)
        spoken += QStringLiteral(" И ещё %1.").arg(entries - kSpokenEntries);
    return spoken;
}

QString TAnnouncer::RowCount(int rows) {
    return QStringLiteral("Строк: %1").arg(rows);
}

QString TAnnouncer::TableFilled(int rows) {
    return QStringLiteral("Таблица заполнена. Строк: %1").arg(rows);
}

QString TAnnouncer::Selection(int rows, int columns) {
    return QStringLiteral("Выделено %1 × %2").arg(rows).arg(columns);
}

QString TAnnouncer::SelectedCells(int cells) {
    return QStringLiteral("Выделено ячеек: %1").arg(cells);
}

QString TAnnouncer::CellsDone(const QString& verb, const TCellRange& cells, int columns) {
    return TTableHistory::CellsName(verb, cells, columns);
}

QString TAnnouncer::FailedCell(int row, const QString& column) {
    return QStringLiteral("Ошибка в строке %1, столбец «%2»").arg(row).arg(column);
}

QString TAnnouncer::Undone(const QString& step) {
    return QStringLiteral("Отменено: ") + step;
}

QString TAnnouncer::Redone(const QString& step) {
    return QStringLiteral("Повторено: ") + step;
}

void TAnnouncer::Watch(TStringGrid& grid) {
    grid_ = &grid;
    grid.installEventFilter(this);
    connect(grid.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (QAccessible::isActive()) laterTimer_.start();
    });
    connect(grid.model(), &QAbstractItemModel::rowsInserted, this, [this] { rowsChanged_ = true; });
    connect(grid.model(), &QAbstractItemModel::rowsRemoved, this, [this] { rowsChanged_ = true; });
    const TTableHistory* history = &grid.History();
    connect(history, &TTableHistory::Undone, this,
            [this](const QString& step) { DoneLater(Undone(step)); });
    connect(history, &TTableHistory::Redone, this,
            [this](const QString& step) { DoneLater(Redone(step)); });
    connect(&grid, &TStringGrid::RowInserted, this,
            [this](const TCellRange& row) { CellsDoneLater(QStringLiteral("Вставлено"), row); });
    connect(&grid, &TStringGrid::RowsDeleted, this,
            [this](const TCellRange& rows) { CellsDoneLater(QStringLiteral("Удалено"), rows); });
    const TGridClipboard* clipboard = &grid.Clipboard();
    connect(clipboard, &TGridClipboard::Copied, this, [this](const TCellRange& cells) {
        CellsDoneLater(QStringLiteral("Скопировано"), cells);
    });
    connect(clipboard, &TGridClipboard::CutDone, this,
            [this](const TCellRange& cells) { CellsDoneLater(QStringLiteral("Вырезано"), cells); });
    connect(clipboard, &TGridClipboard::Cleared, this,
            [this](const TCellRange& cells) { CellsDoneLater(QStringLiteral("Очищено"), cells); });
    connect(clipboard, &TGridClipboard::Pasted, this, [this](const TCellRange& cells) {
        CellsDoneLater(QStringLiteral("Вставлено"), cells);
    });
    connect(&grid, &TStringGrid::CellShown, this, [this](int col, int row) {
        if (!QAccessible::isActive() || grid_ == nullptr) return;
        TApplication::Guard([&] {
            failedCell_ = FailedCell(
                row, grid_->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
        });
    });
}

bool TAnnouncer::eventFilter(QObject* watched, QEvent* event) {
    if (!QAccessible::isActive()) return QObject::eventFilter(watched, event);
    // Called by Qt for the grid's and the window's events: whatever it throws stops here.
    TApplication::Guard([&] {
        if (event->type() == QEvent::FocusIn && watched == grid_) {
            focusTimer_.start();
        } else if (event->type() == QEvent::WindowActivate && watched == parent() &&
                   !failedCell_.isEmpty()) {
            AnnounceLater(std::exchange(failedCell_, QString()));
        }
    });
    return QObject::eventFilter(watched, event);
}

void TAnnouncer::AnnounceLater(const QString& text) {
    if (!QAccessible::isActive()) return;
    later_ = text;
    laterTimer_.start();
}

// Called through the clipboard's signals: whatever it throws stops here, not in Qt's signal
// dispatch (see TApplication::Guard).
void TAnnouncer::CellsDoneLater(const QString& verb, const TCellRange& cells) {
    if (!QAccessible::isActive() || grid_ == nullptr) return;
    TApplication::Guard([&] { DoneLater(CellsDone(verb, cells, grid_->Table().ColCount())); });
}

void TAnnouncer::DoneLater(const QString& text) {
    if (!QAccessible::isActive() || grid_ == nullptr) return;
    TApplication::Guard([&] {
        AnnounceLater(rowsChanged_
                          ? text + QStringLiteral(". ") + RowCount(grid_->model()->rowCount())
                          : text);
    });
}

void TAnnouncer::AnnounceSelection() {
    if (grid_ == nullptr) return;
    const QAbstractItemView& view = *grid_;
    const QItemSelection selection = view.selectionModel()->selection();
    int cells = 0;
    for (const QItemSelectionRange& range : selection) cells += range.width() * range.height();
    QString text;
    if (cells > 1) {
        text = selection.size() == 1
                   ? Selection(selection.front().height(), selection.front().width())
                   : SelectedCells(cells);
    }
    const QString last = std::exchange(lastSelection_, text);
    if (!later_.isEmpty()) {
        Announce(std::exchange(later_, QString()));
        return;
    }
    // A selection back to one cell is the cell that a screen reader speaks anyway; only
    // a change of what is selected by the user's keys is told.
    if (text.isEmpty() || text == last || !view.hasFocus()) return;
    Announce(text);
}

void TAnnouncer::FocusCurrentCell() {
    if (grid_ == nullptr || !grid_->hasFocus()) return;
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid_);
    if (table == nullptr || table->tableInterface() == nullptr) return;
    QAccessibleInterface* cell = table->tableInterface()->cellAt(current.row(), current.column());
    if (cell == nullptr) return;
    QAccessibleEvent focused(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}
