// What the window adds for the keyboard and for long texts, driven with real key and mouse
// events in the shown window: F6 between its parts, a failed search taking the user to its
// cell, characters beyond the BMP typed into a cell, whole texts in tool tips and from the
// result list's context menu, and Qt's own texts in Russian.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>
#include <algorithm>

#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/FormDriver.h"
#include "ui/CellToolTip.h"

namespace {

class WindowKeysTest : public ::testing::Test, protected TFormDriver {
protected:
    void SetUp() override { ASSERT_TRUE(Show()); }

    // «Заполнить таблицу», then `added` rows more with «Добавить строку»; those beyond the
    // samples each hold a printer that any search reads without a conversion error.
    void FillAndAddRows(int added) {
        Click(form.Button4);
        for (int i = 0; i < added; ++i) Click(form.Button1);
        const char* const texts[] = {"name", "maker", "type", "1", "1", "1"};
        for (int row = kSampleRowCount + 1; row < Table().RowCount(); ++row) {
            for (int col = 0; col < kPrinterColumnCount; ++col)
                Table().SetCell(col, row, texts[col]);
        }
    }

    // Resizes the window to `size`, smaller than its controls, and returns the view that then
    // scrolls them (null if the window has none).
    const QWidget* ShrunkTo(QSize size) {
        form.resize(size);
        QCoreApplication::processEvents();
        const auto* scroller = form.findChild<QScrollArea*>(QStringLiteral("Form1Scroller"));
        return scroller != nullptr ? scroller->viewport() : nullptr;
    }
};

TEST_F(WindowKeysTest, F6AndShiftF6MoveBetweenTheThreeParts) {
    struct TCase {
        int line;
        QWidget* from;
        bool editing;  // with the cell editor open
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    } const cases[] = {
        {__LINE__, form.StringGrid1, false, Qt::NoModifier, form.Edit1},
        {__LINE__, form.StringGrid1, true, Qt::NoModifier, form.Edit1},
        {__LINE__, form.Edit1, false, Qt::NoModifier, form.Button1},
        {__LINE__, form.Edit2, false, Qt::NoModifier, form.Button1},
        {__LINE__, form.Button3, false, Qt::NoModifier, form.Button1},
        {__LINE__, form.Button1, false, Qt::NoModifier, form.StringGrid1},
        {__LINE__, form.Button4, false, Qt::NoModifier, form.StringGrid1},
        {__LINE__, form.StringGrid1, false, Qt::ShiftModifier, form.Button1},
        {__LINE__, form.StringGrid1, true, Qt::ShiftModifier, form.Button1},
        {__LINE__, form.Button2, false, Qt::ShiftModifier, form.Edit1},
        {__LINE__, form.Edit2, false, Qt::ShiftModifier, form.StringGrid1},
        {__LINE__, form.Button3, false, Qt::ShiftModifier, form.StringGrid1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        c.from->setFocus(Qt::OtherFocusReason);
        if (c.editing) {
            ClickCell(1, kNameCol);
            Type(QStringLiteral("Лазер"));
            ASSERT_TRUE(EditorOpen(*form.StringGrid1));
        }
        Press(Qt::Key_F6, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.to)
            << QApplication::focusWidget()->objectName().toStdString();
        if (c.editing) {
            EXPECT_FALSE(EditorOpen(*form.StringGrid1));
            EXPECT_EQ(Table().Cell(kNameCol, 1), "Лазер");
        }
    }
}

TEST_F(WindowKeysTest, F6ScrollsThePartItReachesIntoAWindowSmallerThanItsControls) {
    // Smaller than the table alone: each part, once reached, is wholly or largely in view.
    const QWidget* viewport = ShrunkTo({360, 200});
    ASSERT_NE(viewport, nullptr);
    form.StringGrid1->setFocus(Qt::OtherFocusReason);
    const QList<QWidget*> parts = {form.Edit1, form.Button1, form.StringGrid1};
    for (QWidget* part : parts) {
        SCOPED_TRACE(part->objectName().toStdString());
        Press(Qt::Key_F6);
        ASSERT_EQ(QApplication::focusWidget(), part);
        const QRect shown(part->mapTo(viewport, QPoint(0, 0)), part->size());
        EXPECT_TRUE(viewport->rect().intersects(shown)) << "outside the view";
        if (part->width() <= viewport->width() && part->height() <= viewport->height()) {
            EXPECT_TRUE(viewport->rect().contains(shown)) << "partly outside the view";
        }
    }
}

TEST_F(WindowKeysTest, TabScrollsTheControlItReachesWhollyIntoAWindowSmallerThanItsControls) {
    // The panel's right edge outside the view: the price field, the last before «Найти», is
    // the one that Qt's scroll area brought in only as far as its text cursor.
    const QWidget* viewport = ShrunkTo({620, 200});
    ASSERT_NE(viewport, nullptr);
    const auto wholly = [&](const QWidget* control) {
        return viewport->rect().contains(
            QRect(control->mapTo(viewport, QPoint(0, 0)), control->size()));
    };
    ASSERT_FALSE(wholly(form.Edit2));
    form.Edit1->setFocus(Qt::OtherFocusReason);
    for (const auto& [key, control] : {std::pair<Qt::Key, QWidget*>{Qt::Key_Tab, form.Edit2},
                                       {Qt::Key_Tab, form.Button3},
                                       {Qt::Key_Backtab, form.Edit2},
                                       {Qt::Key_Backtab, form.Edit1}}) {
        Press(key);
        ASSERT_EQ(QApplication::focusWidget(), control);
        EXPECT_TRUE(wholly(control)) << control->objectName().toStdString();
    }
}

TEST_F(WindowKeysTest, TheCurrentCellStaysInViewInAWindowSmallerThanItsControls) {
    const QWidget* viewport = ShrunkTo({300, 160});
    ASSERT_NE(viewport, nullptr);
    const auto currentCellShown = [&] {
        const QWidget* cells = form.StringGrid1->viewport();
        const QRect cell = form.StringGrid1->visualRect(form.StringGrid1->currentIndex());
        const QRect shown(cells->mapTo(viewport, cell.topLeft()), cell.size());
        return viewport->rect().contains(shown);
    };
    FillAndAddRows(10);
    ClickCell(1, kNameCol);
    ASSERT_TRUE(currentCellShown());
    // Along the first row with Tab, down the last column with the arrow, back with Home, and
    // out again with End.
    for (const auto& [key, times] :
         {std::pair{Qt::Key_Tab, kPrinterColumnCount - 1}, std::pair{Qt::Key_Down, 8},
          std::pair{Qt::Key_Home, 1}, std::pair{Qt::Key_End, 1}}) {
        for (int i = 0; i < times; ++i) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " " + std::to_string(i));
            Press(key);
            EXPECT_TRUE(currentCellShown());
        }
    }
    // A failed search takes the window to the cell it names.
    ClickCell(1, kNameCol);
    Table().SetCell(kQuantityCol, 9, "x");
    TErrorBoxWatcher user;
    Click(form.Button3);
    EXPECT_EQ(form.StringGrid1->currentIndex().column(), kQuantityCol);
    EXPECT_TRUE(currentCellShown());
}

TEST_F(WindowKeysTest, TabAndCtrlTabStayInTheTable) {
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        form.StringGrid1->setFocus();
        Press(Qt::Key_Tab, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), form.StringGrid1);
    }
}

TEST_F(WindowKeysTest, AFailedSearchMakesItsCellCurrent) {
    struct TCase {
        int line;
        int badRow;
        int badCol;
        std::pair<int, int> current;  // afterwards, as (row, column)
    } const cases[] = {
        {__LINE__, 3, kPriceCol, {3, kPriceCol}},
        {__LINE__, 1, kSpeedCol, {1, kSpeedCol}},
        // A bad maximum price names no cell: the current cell stays where it was.
        {__LINE__, 0, 0, {2, kNameCol}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        FillAndAddRows(40);
        if (c.badRow > 0) Table().SetCell(c.badCol, c.badRow, "x");
        form.Edit1->clear();
        form.Edit2->clear();
        ClickCell(2, kNameCol);
        // Scrolled away from the bad cell, which must come back into view.
        form.StringGrid1->scrollToBottom();
        TErrorBoxWatcher user;
        Search(form, QStringLiteral("Лазерный"), c.badRow > 0 ? QStringLiteral("6000") : "y");
        ASSERT_EQ(user.Count(), 1);
        EXPECT_EQ(user.Last().text, c.badRow > 0
                                        ? QStringLiteral("'x' is not a valid integer value.")
                                        : QStringLiteral("'y' is not a valid integer value."));
        EXPECT_EQ(CurrentCell(*form.StringGrid1), c.current);
        const QRect cell = form.StringGrid1->visualRect(form.StringGrid1->currentIndex());
        if (c.badRow > 0) {
            EXPECT_TRUE(form.StringGrid1->viewport()->rect().contains(cell));
        }
        // The focus goes back to the button pressed, once the window has the keyboard again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.Button3; }));
        while (Table().RowCount() > 3) Click(form.Button2);
        if (c.badRow > 0) FillTable(Table());
    }
}

TEST_F(WindowKeysTest, ACharacterBeyondTheBmpOpensTheEditorWithIt) {
    for (const QString& typed : {QStringLiteral("😀"), QStringLiteral("𝔸"), QStringLiteral("a")}) {
        SCOPED_TRACE(typed.toStdString());
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentIndex(CellIndex(*form.StringGrid1, 2, kMakerCol));
        ASSERT_FALSE(EditorOpen(*form.StringGrid1));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        EXPECT_TRUE(EditorOpen(*form.StringGrid1));
        EXPECT_EQ(Table().Cell(kMakerCol, 2), typed.toStdString());
        Press(Qt::Key_Return);
    }
}

TEST_F(WindowKeysTest, ACutOffCellShowsItsWholeTextInAToolTip) {
    const QString longName =
        QStringLiteral("Принтер HP LaserJet Pro P1102S с очень длинным именем");
    Table().SetCell(kNameCol, 1, longName.toStdString());
    Table().SetCell(kNameCol, 2, "HP");
    Table().SetCell(kMakerCol, 1, "a\nb");
    Table().SetCell(kMakerCol, 2, "c\u2028d");
    struct TCase {
        int line;
        int row;
        int col;
        bool tip;
    } const cases[] = {
        {__LINE__, 1, kNameCol, true},
        {__LINE__, 2, kNameCol, false},
        {__LINE__, 2, kTypeCol, false},  // empty
        // Short, but cut off by a line break.
        {__LINE__, 1, kMakerCol, true},
        {__LINE__, 2, kMakerCol, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = CellCentre(*form.StringGrid1, c.row, c.col);
        QHelpEvent help(QEvent::ToolTip, at, form.StringGrid1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(form.StringGrid1->viewport(), &help);
        EXPECT_EQ(CellTextCutOff(*form.StringGrid1, c.row - 1, c.col), c.tip);
        EXPECT_EQ(QToolTip::isVisible(), c.tip);
        if (!c.tip) continue;
        if (c.col != kNameCol) continue;
        EXPECT_TRUE(QToolTip::text().contains(longName)) << QToolTip::text().toStdString();
        // A name this short stays on one line: the tip is not squeezed into a narrow column.
        const QWidget* tip = nullptr;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QLabel") && widget->isVisible()) tip = widget;
        ASSERT_NE(tip, nullptr);
        EXPECT_LT(tip->height(), 2 * tip->fontMetrics().height());
    }
    QToolTip::hideText();
}

TEST_F(WindowKeysTest, AToolTipCutShortKeepsItsLastCharacterWhole) {
    // The tip's cut would fall between the two halves of the emoji.
    const QString name = QString(3999, u'a') + QStringLiteral("😀") + QString(100, u'b');
    Table().SetCell(kNameCol, 1, name.toStdString());
    const QPoint at = CellCentre(*form.StringGrid1, 1, kNameCol);
    QHelpEvent help(QEvent::ToolTip, at, form.StringGrid1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form.StringGrid1->viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QString(3999, u'a') + u'…'));
    QToolTip::hideText();
}

TEST_F(WindowKeysTest, TheResultListCopiesItsWholeTextWithLineFeeds) {
    Click(form.Button4);
    for (int i = 0; i < 3; ++i) Click(form.Button1);
    Search(form, QStringLiteral("Лазерный"), QStringLiteral("60000"));
    QAction* copy = form.Label5->CopyAction();
    // «Копировать» first, «Копировать как таблицу» after it (MainWindowTest checks that one).
    ASSERT_EQ(form.Label5->actions().size(), 2);
    ASSERT_EQ(form.Label5->actions().front(), copy);
    EXPECT_EQ(form.Label5->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(copy->text(), QStringLiteral("Копировать"));
    ASSERT_TRUE(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    QString expected = SampleEntries({kHpRow, kRicohRow});
    expected.replace(u'\r', u'\n');
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    Search(form, QStringLiteral("нет такого"), QStringLiteral("1"));
    EXPECT_FALSE(copy->isEnabled());
}

}  // namespace
