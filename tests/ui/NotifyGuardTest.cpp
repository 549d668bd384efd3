// The application object's last line of defence: an exception thrown while an event is being
// handled, outside any guarded handler, still reaches the error box. An executable of its own,
// since an exception that passes through Qt's event dispatch skips Qt's bookkeeping there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <stdexcept>

#include "tests/ui/ErrorBoxWatcher.h"
#include "ui/Application.h"

namespace {

class TThrowingObject : public QObject {
public:
    int handled = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        ++handled;
        throw std::runtime_error("thrown while handling an event");
    }
};

TEST(NotifyGuard, ShowsAnExceptionFromEventHandlingAndGoesOn) {
    TErrorBoxWatcher user;
    TThrowingObject object;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    ASSERT_TRUE(QTest::qWaitFor([&object] { return object.handled == 2; }));
    ASSERT_EQ(user.Count(), 2);
    EXPECT_EQ(user.Last().text, QStringLiteral("thrown while handling an event."));
}

}  // namespace
