#include "ui/Accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPointer>
#include <QRect>
#include <algorithm>
#include <memory>

#include "ui/Announcer.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Unit1.h"

namespace {

// The result list: static text whose name is its whole text, and which offers that text line
// by line, with where each character stands, so that a screen reader's review of the screen
// (Orca's flat review) reads it entry by entry as it is drawn.
class TAccessibleLabel : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TAccessibleLabel(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Called by Qt's accessibility bridge: whatever it throws (a result list of many megabytes
    // is copied here) stops here (see TApplication::Guard).
    QString text(QAccessible::Text t) const override {
        return TApplication::Guard(QString(), [&] {
            // Its lines are told apart by line feeds, at which speech pauses; the carriage
            // returns that the list is drawn by would be read as spaces.
            if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
                return Shown(0, Label().text().size());
            return QAccessibleWidget::text(t);
        });
    }

    QString text(int startOffset, int endOffset) const override {
        return TApplication::Guard(QString(), [&] { return Shown(startOffset, endOffset); });
    }
    int characterCount() const override { return static_cast<int>(Label().text().size()); }

    // Where the character stands on the screen: its line's place, and its advance along it.
    QRect characterRect(int offset) const override {
        return TApplication::Guard(QRect(), [&] {
            const TLabel& label = Label();
            const QString all = label.text();
            if (offset < 0 || offset >= all.size()) return QRect();
            const int line = LineOf(offset);
            const qsizetype start = label.LineStartInText(line);
            const qsizetype column = offset - start;
            // A line of megabytes is measured no further than a screen's width of characters.
            constexpr qsizetype kLongestMeasured = 2000;
            if (column > kLongestMeasured) return QRect();
            const QStringView text = QStringView(all).sliced(start);
            const QFontMetrics metrics = label.fontMetrics();
            const int x = metrics.horizontalAdvance(text.first(column).toString());
            const int width = all[offset] != u'\r'
                                  ? metrics.horizontalAdvance(text.sliced(column, 1).toString())
                                  : 0;
            const QPoint topLeft = label.mapToGlobal(QPoint(x, line * metrics.height()));
            return QRect(topLeft, QSize(width, metrics.height()));
        });
    }

    // It shows text only: no selection, no cursor, no attributes.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    const TLabel& Label() const { return *static_cast<const TLabel*>(widget()); }

    QString Shown(int start, int end) const {
        const QString& all = Label().text();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        return all.sliced(start, end - start).replace(u'\r', u'\n');
    }

    // The line that holds `offset`: the last one that starts at or before it.
    int LineOf(int offset) const {
        const TLabel& label = Label();
        int low = 0;
        int high = label.LineCount() - 1;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (label.LineStartInText(middle) <= offset) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        return low;
    }
};

// The error box's message: static text whose name is the text the box shows.
class TAccessibleErrorText : public QAccessibleWidget {
public:
    explicit TAccessibleErrorText(TErrorText* text)
        : QAccessibleWidget(text, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TErrorText*>(widget())->Text();
        return QAccessibleWidget::text(t);
    }
};

// The announcer's text as a label inside the notification. Orca speaks a notification's name
// and labels alike, but shows on a braille display and keeps in its list of notifications only
// the labels inside it: with the text in the name, a braille display flashes an empty line.
class TAccessibleAnnouncementText : public QAccessibleInterface {
public:
    TAccessibleAnnouncementText(TAnnouncer* announcer, QAccessibleInterface* notification)
        : announcer_(announcer), notification_(notification) {}

    bool isValid() const override { return !announcer_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return notification_->window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return notification_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? announcer_->Text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    QPointer<TAnnouncer> announcer_;
    QAccessibleInterface* notification_;
};

// The announcer as a screen reader sees it: a notification holding the last text announced as
// its one label, with no place in the window's tree of controls.
class TAccessibleAnnouncement : public QAccessibleObject {
public:
    explicit TAccessibleAnnouncement(TAnnouncer* announcer) : QAccessibleObject(announcer) {}
    ~TAccessibleAnnouncement() override {
        if (textId_ != 0) QAccessible::deleteAccessibleInterface(textId_);
    }
    TAccessibleAnnouncement(const TAccessibleAnnouncement&) = delete;
    TAccessibleAnnouncement& operator=(const TAccessibleAnnouncement&) = delete;

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    // Called by Qt's accessibility bridge: the label is made on the first call, and whatever
    // making it throws stops here (see TApplication::Guard).
    QAccessibleInterface* child(int index) const override {
        if (index != 0) return nullptr;
        if (textId_ == 0) {
            TApplication::Guard([&] {
                auto text = std::make_unique<TAccessibleAnnouncementText>(
                    static_cast<TAnnouncer*>(object()), const_cast<TAccessibleAnnouncement*>(this));
                textId_ = QAccessible::registerAccessibleInterface(text.get());
                // Qt's cache owns it from here; it goes with the notification.
                static_cast<void>(text.release());
                // The analyzer can't see the cache take it, and reports a leak here.
                // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
            });
        }
        return textId_ != 0 ? QAccessible::accessibleInterface(textId_) : nullptr;
    }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return textId_ != 0 && child == QAccessible::accessibleInterface(textId_) ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text) const override { return {}; }

private:
    mutable QAccessible::Id textId_ = 0;
};

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("TLabel")) {
        if (auto* label = qobject_cast<TLabel*>(object)) return new TAccessibleLabel(label);
    } else if (className == QLatin1String("TPanel")) {
        if (auto* panel = qobject_cast<TPanel*>(object))
            return new QAccessibleWidget(panel, QAccessible::Grouping);
    } else if (className == QLatin1String("TAnnouncer")) {
        if (auto* announcer = qobject_cast<TAnnouncer*>(object))
            return new TAccessibleAnnouncement(announcer);
    } else if (className == QLatin1String("TErrorBox")) {
        // Named by its title, as every window.
        if (auto* box = qobject_cast<TErrorBox*>(object))
            return new QAccessibleWidget(box, QAccessible::AlertMessage);
    } else if (className == QLatin1String("TErrorText")) {
        if (auto* text = qobject_cast<TErrorText*>(object)) return new TAccessibleErrorText(text);
    } else if (className == QLatin1String("TForm1")) {
        if (auto* form = qobject_cast<TForm1*>(object))
            return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

// Qt asks for each object's interface: whatever making one throws stops here.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    return TApplication::Guard(static_cast<QAccessibleInterface*>(nullptr),
                               [&] { return MakeInterface(className, object); });
}

}  // namespace

void InstallAccessibility() {
    QAccessible::installFactory(Factory);
}
