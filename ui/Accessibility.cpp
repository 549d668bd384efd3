#include "ui/Accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>

#include "ui/Announcer.h"
#include "ui/Application.h"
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

// The announcer as a screen reader sees it: a notification whose name is the last text
// announced, with no children and no place in the window's tree of controls.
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

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("TLabel")) {
        if (auto* label = qobject_cast<TLabel*>(object)) return new TAccessibleLabel(label);
    } else if (className == QLatin1String("TPanel")) {
        if (auto* panel = qobject_cast<TPanel*>(object))
            return new QAccessibleWidget(panel, QAccessible::Grouping);
    } else if (className == QLatin1String("TAnnouncer")) {
        if (auto* announcer = qobject_cast<TAnnouncer*>(object))
            return new TAccessibleAnnouncement(announcer);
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
