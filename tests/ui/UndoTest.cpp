// Undo and redo in the shown window, and the table's context menu, as a user uses them: every
// change to the table is taken back by Ctrl+Z and brought again by Ctrl+Shift+Z or Ctrl+Y, one
// step at a time, and the menu offers the same commands and rows in the middle.
#include "ui/TableHistory.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>
#include <string>

#include "catalog/TableText.h"
#include "tests/ui/FormDriver.h"

namespace {

class UndoTest : public ::testing::Test, protected TFormDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(Show());
        Click(form.Button4);
        GoTo(1, 0);
    }

    void GoTo(int row, int col) {
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentIndex(CellIndex(*form.StringGrid1, row, col));
    }

    // All a user could ever see of the table: its rows and the texts of the first 20, those
    // kept out of view included.
    std::string State() {
        return std::to_string(Table().RowCount()) + "\n" +
               CellsAsText(Table(), TCellRange{0, 0, kPrinterColumnCount - 1, 20});
    }

    // The current cell, as the table numbers it: {row, column}.
    std::pair<int, int> Current() {
        const QModelIndex index = form.StringGrid1->currentIndex();
        return {index.row() + 1, index.column()};
    }

    // The menu's commands as shown, without accelerators and shortcuts.
    QStringList MenuTexts(bool enabledOnly) {
        QStringList texts;
        for (const QAction* action : form.StringGrid1->ContextMenu().actions()) {
            if (action->isSeparator() || (enabledOnly && !action->isEnabled())) continue;
            texts << action->text().remove(u'&');
        }
        return texts;
    }

    QAction* MenuAction(const QString& text) {
        for (QAction* action : form.StringGrid1->ContextMenu().actions()) {
            if (action->text().remove(u'&') == text) return action;
        }
        return nullptr;
    }

    // The Menu key, as the window system turns it into a request for the context menu.
    void MenuKey() {
        QWidget* focus = QApplication::focusWidget();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), focus->mapToGlobal(QPoint()));
        QApplication::sendEvent(focus, &menu);
        Settle();
    }

    void RightClickCell(int row, int col) {
        const QPoint at = CellCentre(*form.StringGrid1, row, col);
        QWidget* cells = form.StringGrid1->viewport();
        QTest::mouseClick(cells, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, cells->mapToGlobal(at));
        QApplication::sendEvent(cells, &menu);
        Settle();
    }
};

TEST_F(UndoTest, EveryChangeIsUndoneAndRedoneAsOneStep) {
    const std::function<void()> noSetUp = [] {};
    struct TCase {
        int line;
        std::function<void()> setUp;  // before the state to come back to
        std::function<void()> change;
        std::pair<int, int> current;  // where undo leaves the current cell
    } const cases[] = {
        // Typing over a cell, the editor opened by the key and closed by Enter.
        {__LINE__, noSetUp, [] { Type(QStringLiteral("Новый")), Press(Qt::Key_Return); }, {1, 0}},
        // Backspace, and the editor closed by a move.
        {__LINE__,
         noSetUp,
         [this] {
             GoTo(2, 1);
             Press(Qt::Key_Backspace);
             Press(Qt::Key_Down);
         },
         {2, 1}},
        {__LINE__,
         noSetUp,
         [] {
             Press(Qt::Key_A, Qt::ControlModifier);
             Press(Qt::Key_Delete);
         },
         {1, 0}},
        {__LINE__,
         noSetUp,
         [this] {
             GoTo(2, 2);
             Paste(QStringLiteral("a\tb\nc\td\n"));
         },
         {2, 2}},
        {__LINE__,
         noSetUp,
         [this] {
             GoTo(1, 3);
             Press(Qt::Key_Right, Qt::ShiftModifier);
             QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
             Press(Qt::Key_X, Qt::ControlModifier);
         },
         {1, 3}},
        // «Заполнить таблицу» over edited rows, the hidden ones included.
        {__LINE__,
         [this] {
             Table().SetCell(kNameCol, 1, "edited");
             Table().SetCell(kNameCol, 5, "edited out of view");
         },
         [this] { Click(form.Button4); },
         {1, 0}},
        // A paste that adds rows over texts kept out of view.
        {__LINE__,
         noSetUp,
         [this] {
             GoTo(2, 0);
             Paste(QStringLiteral("Новый 1\nНовый 2\nНовый 3\n"));
         },
         {2, 0}},
        {__LINE__, noSetUp, [this] { Click(form.Button1); }, {2, 0}},
        {__LINE__, noSetUp, [this] { Click(form.Button2); }, {2, 0}},
        {__LINE__,
         noSetUp,
         [this] {
             GoTo(2, 1);
             Press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
         },
         {2, 1}},
        {__LINE__,
         noSetUp,
         [this] {
             GoTo(1, 1);
             Press(Qt::Key_Minus, Qt::ControlModifier);
         },
         {1, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        c.setUp();
        GoTo(1, 0);
        const std::string before = State();
        c.change();
        const std::string after = State();
        ASSERT_NE(after, before);
        GoTo(1, 0);
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(EditorOpen(*form.StringGrid1));
        EXPECT_EQ(Current().first, c.current.first);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(State(), after);
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(State(), before);
        Press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(State(), after);
        // Back to the samples in rows 1 and 2 for the next case.
        while (form.StringGrid1->History().Stack().canUndo()) Press(Qt::Key_Z, Qt::ControlModifier);
        Click(form.Button4);
        while (Table().RowCount() > 3) DeleteRow(Table());
        while (Table().RowCount() < 3) AddRow(Table());
    }
}

TEST_F(UndoTest, UndoAndRedoReachTheTableFromTheButtonsButNotFromTheFields) {
    Table().SetCell(kNameCol, 1, "edited");
    Click(form.Button4);  // the focus stays on the button
    ASSERT_EQ(QApplication::focusWidget(), form.Button4);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Table().Cell(kNameCol, 1), "edited");
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Table().Cell(kNameCol, 1), SamplePrinter(kHpRow)[kNameCol]);
    // In a field Ctrl+Z is the field's own.
    TypeInto(form.Edit1, QStringLiteral("Лаз"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Edit1->text(), QString());
    EXPECT_EQ(Table().Cell(kNameCol, 1), SamplePrinter(kHpRow)[kNameCol]);
}

TEST_F(UndoTest, AnEditingSessionIsOneStepAndTheEditorKeepsItsKeys) {
    // Two sessions, the first closed by Tab.
    Type(QStringLiteral("abc"));
    Press(Qt::Key_Tab);
    Type(QStringLiteral("de"));
    // In the open editor, Ctrl+Z is the editor's own and Esc does nothing: the table's history
    // is untouched and the editor stays open.
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(EditorOpen(*form.StringGrid1));
    const auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("HP"));
    // The editor's undo is written to the cell at once, as every change in the editor is.
    EXPECT_EQ(Table().Cell(kMakerCol, 1), "HP");
    EXPECT_EQ(Table().Cell(kNameCol, 1), "abc");
    Type(QStringLiteral("de"));
    Press(Qt::Key_Return);
    const std::string maker(Table().Cell(kMakerCol, 1));
    EXPECT_NE(maker, "HP");
    // A search is no step.
    Search(form, QStringLiteral("Лазерный"), QStringLiteral("6000"));
    GoTo(2, 3);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Table().Cell(kMakerCol, 1), "HP");
    EXPECT_EQ(Table().Cell(kNameCol, 1), "abc");
    EXPECT_EQ(Current(), std::make_pair(1, kMakerCol));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Table().Cell(kNameCol, 1), SamplePrinter(kHpRow)[kNameCol]);
    EXPECT_EQ(Current(), std::make_pair(1, kNameCol));
    Press(Qt::Key_Y, Qt::ControlModifier);
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Table().Cell(kMakerCol, 1), maker);
}

TEST_F(UndoTest, RowsInsertedAndDeletedInTheMiddleLeaveTheButtonsAsTheyWere) {
    Click(form.Button1);
    Click(form.Button1);  // rows 1 to 4 in view, the SAMSUNG row kept beyond
    GoTo(2, 0);
    Press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Table().RowCount(), 6);
    EXPECT_EQ(Table().Cell(kNameCol, 2), "");
    EXPECT_EQ(Table().Cell(kMakerCol, 3), "RICOH");
    EXPECT_EQ(Current(), std::make_pair(2, 0));
    // Rows 3 and 4, the RICOH and EPSON rows, go.
    GoTo(3, 1);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Table().RowCount(), 4);
    EXPECT_EQ(Table().Cell(kMakerCol, 3), "CANON");
    // «Удалить строку» and «Добавить строку» still act on the last row only.
    Click(form.Button2);
    EXPECT_EQ(Table().RowCount(), 3);
    Click(form.Button1);
    Click(form.Button1);
    EXPECT_EQ(Table().Cell(kMakerCol, 3), "CANON");
    EXPECT_EQ(Table().Cell(kMakerCol, 4), "SAMSUNG");
    // With every row selected, none can be deleted.
    GoTo(1, 0);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Table().RowCount(), 5);
}

TEST_F(UndoTest, ContextMenuOffersQtsWordsAndGreysWhatCantAct) {
    QGuiApplication::clipboard()->clear();
    RightClickCell(2, 1);
    QMenu& menu = form.StringGrid1->ContextMenu();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(Current(), std::make_pair(2, 1));
    EXPECT_EQ(MenuTexts(false), (QStringList{"Отменить действие", "Повторить действие", "Вырезать",
                                             "Копировать", "Вставить", "Удалить", "Выделить всё",
                                             "Вставить строку", "Удалить строки"}));
    // The samples' filling can be undone; nothing to redo, nothing to paste.
    EXPECT_EQ(MenuTexts(true),
              (QStringList{"Отменить действие", "Вырезать", "Копировать", "Удалить", "Выделить всё",
                           "Вставить строку", "Удалить строки"}));
    MenuAction(QStringLiteral("Копировать"))->trigger();
    menu.hide();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("RICOH\n"));

    // The Menu key opens it on the current cell; «Вставить строку» puts a row above it.
    GoTo(1, 0);
    MenuKey();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(MenuTexts(true),
              (QStringList{"Отменить действие", "Вырезать", "Копировать", "Вставить", "Удалить",
                           "Выделить всё", "Вставить строку", "Удалить строки"}));
    MenuAction(QStringLiteral("Вставить строку"))->trigger();
    menu.hide();
    EXPECT_EQ(Table().RowCount(), 4);
    EXPECT_EQ(Table().Cell(kMakerCol, 2), "HP");

    // A right click on an open editor's cell closes the editor, its text in the cell.
    GoTo(2, 0);
    Type(QStringLiteral("typed"));
    RightClickCell(3, 0);
    EXPECT_FALSE(EditorOpen(*form.StringGrid1));
    EXPECT_EQ(Table().Cell(kNameCol, 2), "typed");
    MenuAction(QStringLiteral("Отменить действие"))->trigger();
    menu.hide();
    EXPECT_EQ(Table().Cell(kNameCol, 2), SamplePrinter(kHpRow)[kNameCol]);
    Press(Qt::Key_A, Qt::ControlModifier);
    MenuKey();
    EXPECT_FALSE(MenuAction(QStringLiteral("Удалить строки"))->isEnabled());
    MenuAction(QStringLiteral("Повторить действие"))->trigger();
    menu.hide();
    EXPECT_EQ(Table().Cell(kNameCol, 2), "typed");
}

}  // namespace
