// The application object's last line of defence: an exception thrown while an event is being
// handled, outside any guarded handler, still reaches the error box. An executable of its own,
// since an exception that passes through Qt's event dispatch skips Qt's bookkeeping there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTest>
#include <stdexcept>
#include <utility>

#include "tests/ui/ErrorBoxWatcher.h"
#include "ui/Application.h"

namespace {

class TThrowingObject : public QObject {
public:
    explicit TThrowingObject(QStringList messages) : messages_(std::move(messages)) {}

    int handled = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        const QString message = messages_.at(handled++);
        throw std::runtime_error(message.toStdString());
    }

private:
    QStringList messages_;
};

// Each fails once it is handled; their boxes come one after the other once the events have
// returned, and a text that is already waiting for its box is not shown twice.
TEST(NotifyGuard, ShowsAnExceptionFromEventHandlingAndGoesOn) {
    const struct {
        int line;
        QStringList thrown;
        QStringList shown;
    } cases[] = {
        {__LINE__, {"first", "second"}, {"first.", "second."}},
        {__LINE__, {"again", "again"}, {"again."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TErrorBoxWatcher user;
        TThrowingObject object(c.thrown);
        for (qsizetype i = 0; i < c.thrown.size(); ++i)
            QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        ASSERT_TRUE(QTest::qWaitFor([&] { return object.handled == c.thrown.size(); }));
        ASSERT_TRUE(QTest::qWaitFor([] { return !Application()->ErrorBoxPending(); }));
        EXPECT_EQ(user.Count(), c.shown.size());
        EXPECT_EQ(user.Texts(), c.shown);
        EXPECT_EQ(user.MostAtOnce(), 1);
    }
}

}  // namespace
