#include "ui/Announcer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QEvent>
#include <QItemSelectionModel>
#include <utility>

#include "ui/Application.h"

namespace {

// A spoken entry of the result list is cut to this many characters: a cell may hold a book.
constexpr qsizetype kLongestSpokenEntry = 200;
// How many entries of the result list are spoken.
constexpr int kSpokenEntries = 2;

class TAccessibleAnnouncement : public QAccessibleObject {
public:
    explicit TAccessibleAnnouncement(TAnnouncer* announcer) : QAccessibleObject(announcer) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<const TAnnouncer*>(object())->Text()
                                      : QString();
    }
};

QAccessibleInterface* AnnouncementFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TAnnouncer")) {
        if (auto* announcer = qobject_cast<TAnnouncer*>(object))
            return new TAccessibleAnnouncement(announcer);
    }
    return nullptr;
}

// One entry of the result list on one line: its lines joined with commas.
QString SpokenEntry(QStringView entry) {
    QString spoken;
    for (QStringView line : entry.tokenize(u'\r', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (!spoken.isEmpty()) spoken += QStringLiteral(", ");
        spoken += line;
        if (spoken.size() > kLongestSpokenEntry) {
            spoken.truncate(kLongestSpokenEntry);
            spoken += u'…';
            break;
        }
    }
    return spoken;
}

}  // namespace

TAnnouncer::TAnnouncer(QObject* window) : QObject(window) {
    setObjectName(QStringLiteral("Announcer"));
    static const bool installed = [] {
        QAccessible::installFactory(AnnouncementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Both go out after the events that Qt sends for the same change.
    focusTimer_.setSingleShot(true);
    focusTimer_.setInterval(0);
    TApplication::Connect(&focusTimer_, &QTimer::timeout, this, &TAnnouncer::FocusCurrentCell);
    selectionTimer_.setSingleShot(true);
    selectionTimer_.setInterval(0);
    TApplication::Connect(&selectionTimer_, &QTimer::timeout, this, &TAnnouncer::AnnounceSelection);
}

void TAnnouncer::Announce(const QString& text) {
    if (!QAccessible::isActive()) return;
    text_ = text;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    // A notification that shows is what Orca speaks.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString TAnnouncer::SearchResult(QStringView list) {
    // Every entry ends with an empty line: two carriage returns.
    const qsizetype entries = list.count(QStringLiteral("\r\r"));
    if (entries == 0) return QStringLiteral("Ничего не найдено");
    QString spoken = QStringLiteral("Найдено: %1.").arg(entries);
    qsizetype start = 0;
    for (int i = 0; i < kSpokenEntries && i < entries; ++i) {
        const qsizetype end = list.indexOf(QStringLiteral("\r\r"), start);
        spoken += u' ' + SpokenEntry(list.sliced(start, end - start)) + u'.';
        start = end + 2;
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

void TAnnouncer::Watch(QAbstractItemView& view) {
    view_ = &view;
    view.installEventFilter(this);
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (QAccessible::isActive()) selectionTimer_.start();
    });
}

bool TAnnouncer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == view_ && QAccessible::isActive())
        focusTimer_.start();
    return QObject::eventFilter(watched, event);
}

void TAnnouncer::AnnounceSelection() {
    if (view_ == nullptr) return;
    const QAbstractItemView& view = *view_;
    const QItemSelection selection = view.selectionModel()->selection();
    int cells = 0;
    for (const QItemSelectionRange& range : selection) cells += range.width() * range.height();
    QString text;
    if (cells > 1) {
        text = selection.size() == 1
                   ? Selection(selection.front().height(), selection.front().width())
                   : SelectedCells(cells);
    }
    // A selection back to one cell is the cell that a screen reader speaks anyway; only
    // a change of what is selected by the user's keys is told.
    const QString last = std::exchange(lastSelection_, text);
    if (text.isEmpty() || text == last || !view.hasFocus()) return;
    Announce(text);
}

void TAnnouncer::FocusCurrentCell() {
    if (view_ == nullptr || !view_->hasFocus()) return;
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view_);
    if (table == nullptr || table->tableInterface() == nullptr) return;
    QAccessibleInterface* cell = table->tableInterface()->cellAt(current.row(), current.column());
    if (cell == nullptr) return;
    QAccessibleEvent focused(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}
