#include "ui/Accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QPointer>
#include <memory>

#include "ui/Announcer.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Unit1.h"

namespace {

class TAccessibleLabel : public QAccessibleWidget {
public:
    explicit TAccessibleLabel(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // Called by Qt's accessibility bridge: whatever it throws (a result list of many megabytes
    // is copied here) stops here (see TApplication::Guard).
    QString text(QAccessible::Text t) const override {
        return TApplication::Guard(QString(), [&] {
            // Its lines are told apart by line feeds, at which speech pauses; the carriage
            // returns that the list is drawn by would be read as spaces.
            if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
                return static_cast<const TLabel*>(widget())->text().replace(u'\r', u'\n');
            return QAccessibleWidget::text(t);
        });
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
