#include "ui/Application.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "catalog/Conversions.h"
#include "catalog/Exceptions.h"
#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/UserInput.h"
#include "ui/ErrorBox.h"

namespace {

TEST(ApplicationTitle, IsTheExecutableNameWithoutDirectoryAndExtension) {
    struct {
        int line;
        QString path;
        QString title;
    } const cases[] = {
        {__LINE__, QStringLiteral("/usr/bin/printer-catalog"), QStringLiteral("printer-catalog")},
        {__LINE__, QStringLiteral("/home/u/PROJECT1.EXE"), QStringLiteral("Project1")},
        {__LINE__, QStringLiteral("Printer-Catalog"), QStringLiteral("Printer-catalog")},
        {__LINE__, QStringLiteral("catalog.tar.gz"), QStringLiteral("catalog")},
        {__LINE__, QStringLiteral("/opt/app.d/CatalogApp"), QStringLiteral("Catalogapp")},
        {__LINE__, QStringLiteral("/opt/КАТАЛОГ.bin"), QStringLiteral("Каталог")},
        {__LINE__, QStringLiteral("éCOLE"), QStringLiteral("école")},
        {__LINE__, QStringLiteral("/bin/.hidden"), QString()},
        {__LINE__, QStringLiteral("/bin/"), QString()},
        {__LINE__, QStringLiteral("X"), QStringLiteral("X")},
        // The first character stays whole and unchanged even outside the 16-bit range.
        {__LINE__, QStringLiteral("\U0001D400BC.exe"), QStringLiteral("\U0001D400bc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TApplication::TitleOf(c.path), c.title);
    }
}

TEST(ApplicationTitle, ComesFromThisExecutable) {
    // This test runs as ApplicationTest.
    EXPECT_EQ(Application()->Title(), QStringLiteral("Applicationtest"));
}

// The icon that title bars and task bars draw, in each of its sizes: from the program's
// resources, which a static library's users don't load unless it asks for them.
TEST(ApplicationIcon, HasTheTitleBarAndTaskBarSizes) {
    const QIcon icon = QApplication::windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    for (const QSize& size : icon.availableSizes()) {
        SCOPED_TRACE(size.width());
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.size(), size);
        // Drawn, not blank: the printer's pixels are opaque at the centre.
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }
}

bool HasCyrillic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// Qt's own texts in the window speak Russian as the program's do, whatever the locale: the
// context menu of a field (and of the cell editor, a field too) in the translation that the
// application object loads.
TEST(ApplicationTexts, QtsOwnMenusAreInRussian) {
    QLineEdit field;
    field.setText(QStringLiteral("text"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);
    }
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_NE(texts.front(), QStringLiteral("&Undo"));
    EXPECT_TRUE(texts.contains(QCoreApplication::translate("QLineEdit", "&Copy")));
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
    for (const QString& text : texts) EXPECT_TRUE(HasCyrillic(text)) << text.toStdString();
}

TEST(ErrorBox, ShowsTheMessageWithAFullStopAfterCharactersAbove46) {
    struct {
        int line;
        std::string message;
        QString shown;
    } const cases[] = {
        {__LINE__, "'x' is not a valid integer value", "'x' is not a valid integer value."},
        {__LINE__, "after a digit 7", "after a digit 7."},
        {__LINE__, "a question?", "a question?."},
        {__LINE__, "ends in a slash/", "ends in a slash/."},  // code 47, just above "."
        {__LINE__, "Ошибка", "Ошибка."},  // the last byte of a Cyrillic letter is above 127
        {__LINE__, "already a sentence.", "already a sentence."},
        {__LINE__, "an exclamation!", "an exclamation!"},
        {__LINE__, "(in brackets)", "(in brackets)"},
        {__LINE__, "quoted ''", "quoted ''"},
        {__LINE__, "a dash -", "a dash -"},
        {__LINE__, "a space ", "a space "},
        {__LINE__, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TErrorBoxWatcher user;
        Application()->ShowException(Exception(c.message));
        ASSERT_EQ(user.Count(), 1);
        EXPECT_EQ(user.Last().text, c.shown);
    }
}

TEST(ErrorBox, IsAModalStopBoxWithTheTitleAndOneOkButton) {
    TErrorBoxWatcher user;
    Application()->ShowException(EConvertError("'abc' is not a valid integer value"));
    ASSERT_EQ(user.Count(), 1);
    const TShownBox& box = user.Last();
    EXPECT_EQ(box.title, Application()->Title());
    EXPECT_TRUE(box.stopIcon);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(box.modal);
}

// The box comes up with the focus on itself, a window to a screen reader, not on its button;
// the keys still work as on the button: Enter, Space and Escape close it, Ctrl+C copies it, and
// Tab reaches the button.
TEST(ErrorBox, HasTheFocusItselfAndAnswersTheButtonsKeys) {
    QWidget owner;
    owner.show();
    const struct {
        int line;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {__LINE__, Qt::Key_Return, Qt::NoModifier, true},
        {__LINE__, Qt::Key_Enter, Qt::KeypadModifier, true},
        {__LINE__, Qt::Key_Space, Qt::NoModifier, true},
        {__LINE__, Qt::Key_Escape, Qt::NoModifier, true},
        {__LINE__, Qt::Key_C, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TErrorBox box(QStringLiteral("Title"), QStringLiteral("Message."), &owner);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        EXPECT_EQ(QApplication::focusWidget(), &box);
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(box.isVisible(), !c.closes);
        if (c.closes) continue;
        EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Message.")));
        QTest::keyClick(&box, Qt::Key_Tab);
        auto* const button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), box.ButtonText());
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_FALSE(box.isVisible());
    }
}

// The main window and, shown after it, another window; the box belongs to the main window
// whichever is active, and the focus goes back to where it was, or else to the main window.
TEST(ErrorBox, BelongsToTheMainWindowAndGivesTheFocusBack) {
    enum class Active { None, MainWindow, OtherWindow };
    for (const Active active : {Active::None, Active::MainWindow, Active::OtherWindow}) {
        SCOPED_TRACE(static_cast<int>(active));
        QWidget mainForm;
        mainForm.setGeometry(192, 125, 745, 305);
        Application()->SetMainForm(&mainForm);
        mainForm.show();
        QWidget other;
        other.setGeometry(600, 500, 200, 100);
        other.show();
        QWidget* const focused = active == Active::MainWindow ? &mainForm : &other;
        focused->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(focused));
        // A window that takes the activation and goes leaves no window active.
        if (active == Active::None) other.hide();
        ASSERT_EQ(QApplication::activeWindow() == nullptr, active == Active::None);

        TErrorBoxWatcher user;
        Application()->ShowException(EConvertError("'x' is not a valid integer value"));
        ASSERT_EQ(user.Count(), 1);
        EXPECT_EQ(user.Last().parent, &mainForm);
        EXPECT_TRUE(mainForm.frameGeometry().contains(user.Last().geometry.center()))
            << "the box opens over the main window";
        QWidget* const refocused = active == Active::OtherWindow ? &other : &mainForm;
        EXPECT_TRUE(QTest::qWaitForWindowActive(refocused));
        EXPECT_EQ(QApplication::activeWindow(), refocused);
    }
    EXPECT_EQ(Application()->MainForm(), nullptr) << "the main window is forgotten when it goes";
}

// Without a main window (a form shown on its own) the box belongs to the active window.
TEST(ErrorBox, BelongsToTheActiveWindowWhenThereIsNoMainWindow) {
    ASSERT_EQ(Application()->MainForm(), nullptr);
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TErrorBoxWatcher user;
    Application()->ShowException(EConvertError("'x' is not a valid integer value"));
    ASSERT_EQ(user.Count(), 1);
    EXPECT_EQ(user.Last().parent, &window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(ErrorBox, ShowsMarkupAndAmpersandsAsTyped) {
    const std::string message = "'<b>AT&T</b> <img src=\"/etc/passwd\">&amp;' is not a valid";
    TErrorBoxWatcher user;
    Application()->ShowException(Exception(message));
    ASSERT_EQ(user.Count(), 1);
    EXPECT_EQ(user.Last().text, QString::fromStdString(message) + u'.');
}

// Whatever a guarded handler throws comes up in the box once the handler's event has returned.
TEST(Guard, ShowsWhateverEscapesAHandlerAfterItsEventAndGoesOn) {
    struct {
        int line;
        void (*handler)();
        QString shown;
    } const cases[] = {
        {__LINE__, [] { throw EConvertError("'' is not a valid integer value"); },
         "'' is not a valid integer value."},
        // What the catalogue throws for a text that is no number reaches the box as its message.
        {__LINE__, [] { StrToInt("x"); }, "'x' is not a valid integer value."},
        {__LINE__, [] { throw std::bad_alloc(); }, "std::bad_alloc."},
        {__LINE__, [] { throw 42; }, "Unknown exception."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TErrorBoxWatcher user;
        QPushButton button(QStringLiteral("Найти"));
        int clicks = 0;
        int boxesDuringClick = -1;
        QObject::connect(&button, &QPushButton::clicked, &button, [&clicks] { ++clicks; });
        QObject::connect(&button, &QPushButton::clicked, &button, [&] {
            TApplication::Guard(c.handler);
            boxesDuringClick = user.Count();
        });
        for (int press = 1; press <= 2; ++press) {
            button.click();
            EXPECT_EQ(boxesDuringClick, press - 1);
            EXPECT_TRUE(Application()->ErrorBoxPending());
            Settle();
            EXPECT_EQ(clicks, press);
            ASSERT_EQ(user.Count(), press);
            EXPECT_EQ(user.Last().text, c.shown);
        }
    }
}

// A handler that fails while a box is up (its loop lets timers and paints through) gets a box
// of its own once that one has closed, not one inside it.
TEST(Guard, NeverOpensABoxInsideAnother) {
    TErrorBoxWatcher user;
    TApplication::Guard([] { throw Exception("first"); });
    // Runs in the first box's loop, before the user closes it.
    QTimer::singleShot(0, qApp, [] { TApplication::Guard([] { throw Exception("second"); }); });
    Settle();
    EXPECT_EQ(user.Texts(), (QStringList{QStringLiteral("first."), QStringLiteral("second.")}));
    EXPECT_EQ(user.MostAtOnce(), 1);
}

// Stands in for a widget whose paint fails, guarded as the program's paint handlers are.
class TFailingPaint : public QWidget {
public:
    bool fail = true;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        TApplication::Guard([this] {
            if (fail) throw std::bad_alloc();
        });
    }
};

// A paint that fails every time shows one box, also through the repaints that the box itself
// causes; once a paint has succeeded, a new failure shows a box again.
TEST(Guard, AFaultOnEveryPaintShowsOneBox) {
    TErrorBoxWatcher user;
    TFailingPaint widget;
    widget.resize(100, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    for (int i = 0; i < 5; ++i) {
        widget.repaint();
        Settle();
    }
    EXPECT_GE(widget.paints, 5);
    EXPECT_EQ(user.Count(), 1);
    EXPECT_EQ(user.Last().text, QStringLiteral("std::bad_alloc."));

    widget.fail = false;
    widget.repaint();
    widget.fail = true;
    widget.repaint();
    widget.repaint();
    Settle();
    EXPECT_EQ(user.Count(), 2);
    EXPECT_EQ(user.MostAtOnce(), 1);
}

}  // namespace
