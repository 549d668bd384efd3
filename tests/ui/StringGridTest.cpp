#include "ui/StringGrid.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SamplePrinters.h"
#include "tests/ui/GridCells.h"
#include "tests/ui/GridPixels.h"
#include "tests/ui/ModelWarnings.h"
#include "tests/ui/UserInput.h"

namespace {

// Cells are 24 pixels high and as wide as the table says; the grid line comes on top.
constexpr int kPitch = 25;
constexpr int kLine = 1;

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// One key pressed on a current cell, and the cell that is current after it (table rows).
struct TKeyMove {
    int line;
    int row, col;
    int key;
    Qt::KeyboardModifiers modifiers;
    int expectedRow, expectedCol;
};

// A grid on a window beside a field and a button, set up as the window's FormCreate does. The
// model tester watches the grid's model through every test.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        warnings = std::make_unique<TModelWarnings>();
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new TStringGrid;
        field = new QLineEdit;
        button = new QPushButton(QStringLiteral("Найти"));
        layout->addWidget(grid);
        layout->addWidget(field);
        layout->addWidget(button);
        grid->setFixedSize(521, 257);
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        SetUpTable(grid->Table());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        ASSERT_TRUE(grid->hasFocus());
    }

    void TearDown() override {
        tester.reset();
        EXPECT_EQ(warnings->Joined(), "");
        warnings.reset();
    }

    TPrinterTable& Table() { return grid->Table(); }

    void MakeCurrent(int row, int col) { grid->setCurrentIndex(CellIndex(*grid, row, col)); }

    void ExpectMove(const TKeyMove& move) {
        SCOPED_TRACE(move.line);
        MakeCurrent(move.row, move.col);
        Press(move.key, move.modifiers);
        EXPECT_EQ(CurrentCell(*grid), std::make_pair(move.expectedRow, move.expectedCol));
        EXPECT_TRUE(grid->hasFocus());
    }

    // The cell editor that the user sees; a closed one is hidden at once and deleted later.
    QLineEdit* Editor() const {
        for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible()) return editor;
        return nullptr;
    }

    std::unique_ptr<TModelWarnings> warnings;
    QWidget window;
    TStringGrid* grid = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(StringGridTest, LooksLikeThePrinterTable) {
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->columnCount(), 6);
    for (int col = 0; col < 6; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(grid->columnWidth(col), kWidths[col] + kLine);
    }
    EXPECT_EQ(grid->rowHeight(0), kPitch);
    EXPECT_EQ(grid->rowHeight(1), kPitch);
    EXPECT_EQ(grid->horizontalHeader()->height(), kPitch);
    EXPECT_TRUE(grid->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    // A line at the right of every column and under every row, one pixel wide.
    const std::vector<TLineRun> columnLines = GridLineRuns(*grid->viewport(), kPitch / 2, true);
    ASSERT_EQ(columnLines.size(), 6u);
    int right = 0;
    for (int col = 0; col < 6; ++col) {
        right += kWidths[col] + kLine;
        EXPECT_EQ(columnLines[col], (TLineRun{right - 1, 1}));
    }
    const std::vector<TLineRun> rowLines = GridLineRuns(*grid->viewport(), kWidths[0] / 2, false);
    EXPECT_EQ(rowLines, (std::vector<TLineRun>{{kPitch - 1, 1}, {2 * kPitch - 1, 1}}));
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(1, 0));
}

// The columns stay as the table sets them: the header's captions can't be dragged to resize a
// column or to move it.
TEST_F(StringGridTest, TheHeaderNeitherResizesNorMovesColumns) {
    QWidget* header = grid->horizontalHeader()->viewport();
    const int y = kPitch / 2;
    const int border = kWidths[0] + kLine - 1;  // between the first two columns
    const struct {
        int line;
        int from;
        int to;
    } drags[] = {
        {__LINE__, border, border + 40},  // the border to the right
        {__LINE__, border, border - 40},  // and to the left
        {__LINE__, kWidths[0] / 2, 330},  // the first caption over the fourth
        {__LINE__, 330, 10},              // the fourth caption to the front
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.line);
        QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(drag.from, y));
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(header, QPoint(drag.from + (drag.to - drag.from) * step / 4, y));
        }
        QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(drag.to, y));
        int left = 0;
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            SCOPED_TRACE(col);
            EXPECT_EQ(grid->columnViewportPosition(col), left);
            EXPECT_EQ(grid->columnWidth(col), kWidths[col] + kLine);
            EXPECT_EQ(Table().ColWidth(col), kWidths[col]);
            left += kWidths[col] + kLine;
        }
    }
}

// Scroll bars come when the table grows past the view and go when it fits again; Tab and a click
// bring the focus in, and however the selection was made, a plain click leaves one cell selected.
TEST_F(StringGridTest, ScrollBarsComeAsNeededAndTheFocusComesByTabOrClick) {
    // The bars follow a change once the view has laid itself out again.
    const auto ExpectBars = [this](int line, bool horizontal, bool vertical) {
        SCOPED_TRACE(line);
        const auto shown = [this] {
            return std::make_pair(grid->horizontalScrollBar()->isVisible(),
                                  grid->verticalScrollBar()->isVisible());
        };
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return shown() == std::make_pair(horizontal, vertical); }, 1000))
            << "horizontal " << shown().first << ", vertical " << shown().second;
    };
    ExpectBars(__LINE__, false, false);
    Table().SetColWidth(kNameCol, 80);  // room for a vertical bar beside the columns
    Table().SetRowCount(100);
    ExpectBars(__LINE__, false, true);
    Table().SetColWidth(kSpeedCol, 400);
    ExpectBars(__LINE__, true, true);
    Table().SetRowCount(3);
    ExpectBars(__LINE__, true, false);
    Table().SetColWidth(kSpeedCol, kWidths[kSpeedCol]);
    ExpectBars(__LINE__, false, false);

    field->setFocus();
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
    button->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus());
    field->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 2, 1));
    EXPECT_TRUE(grid->hasFocus());

    Press(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(grid->selectionModel()->selectedIndexes().size(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      CellCentre(*grid, 1, 4));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{CellIndex(*grid, 1, 4)});
}

TEST_F(StringGridTest, FollowsWidthsAndRowsOfTheTable) {
    Table().SetColWidth(kTypeCol, 77);
    EXPECT_EQ(grid->columnWidth(kTypeCol), 77 + kLine);
    Table().SetColWidth(kPriceCol, 0);
    EXPECT_EQ(grid->columnWidth(kPriceCol), kLine);

    FillTable(Table());
    AddRow(Table());
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(Utf8(grid->model()->index(2, 0).data().toString()), "Принтер EPSON L800");
    EXPECT_EQ(grid->rowHeight(2), kPitch);
}

TEST_F(StringGridTest, NavigationKeysMoveTheCurrentCell) {
    for (int i = 0; i < 8; ++i) AddRow(Table());  // rows 1 to 10
    const TKeyMove cases[] = {
        {__LINE__, 1, 0, Qt::Key_Down, Qt::NoModifier, 2, 0},
        {__LINE__, 1, 0, Qt::Key_Up, Qt::NoModifier, 1, 0},  // the header never becomes current
        {__LINE__, 2, 3, Qt::Key_Right, Qt::NoModifier, 2, 4},
        {__LINE__, 2, 3, Qt::Key_Left, Qt::NoModifier, 2, 2},
        {__LINE__, 2, 3, Qt::Key_Home, Qt::NoModifier, 2, 0},
        {__LINE__, 2, 3, Qt::Key_End, Qt::NoModifier, 2, 5},
        {__LINE__, 5, 3, Qt::Key_Home, Qt::ControlModifier, 1, 0},
        {__LINE__, 5, 3, Qt::Key_End, Qt::ControlModifier, 10, 5},
        {__LINE__, 10, 0, Qt::Key_Down, Qt::NoModifier, 10, 0},
        {__LINE__, 1, 5, Qt::Key_Right, Qt::NoModifier, 1, 5},
    };
    for (const TKeyMove& c : cases) {
        ExpectMove(c);
        EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
    }
    MakeCurrent(1, 0);
    Press(Qt::Key_PageDown);
    EXPECT_GT(CurrentCell(*grid).first, 2);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(1, 0));
}

TEST_F(StringGridTest, ShiftStretchesARectangularSelection) {
    for (int i = 0; i < 4; ++i) AddRow(Table());
    MakeCurrent(2, 1);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(4, 2));
    const QItemSelection selection = grid->selectionModel()->selection();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection.at(0).top(), 1);
    EXPECT_EQ(selection.at(0).bottom(), 3);
    EXPECT_EQ(selection.at(0).left(), 1);
    EXPECT_EQ(selection.at(0).right(), 2);

    Press(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 2 * 2);

    Press(Qt::Key_Down);  // without Shift the selection shrinks to the current cell
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(StringGridTest, TabWalksTheCellsAndNeverLeavesTheTable) {
    const TKeyMove cases[] = {
        {__LINE__, 1, 0, Qt::Key_Tab, Qt::NoModifier, 1, 1},
        {__LINE__, 1, 5, Qt::Key_Tab, Qt::NoModifier, 2, 0},
        {__LINE__, 2, 5, Qt::Key_Tab, Qt::NoModifier, 1, 0},  // last cell back to the first
        {__LINE__, 1, 1, Qt::Key_Backtab, Qt::NoModifier, 1, 0},
        {__LINE__, 2, 0, Qt::Key_Backtab, Qt::ShiftModifier, 1, 5},
        {__LINE__, 1, 0, Qt::Key_Backtab, Qt::ShiftModifier, 2, 5},
        {__LINE__, 1, 0, Qt::Key_Tab, Qt::ShiftModifier, 2, 5},  // how QTest sends Shift+Tab
        {__LINE__, 2, 1, Qt::Key_Tab, Qt::ControlModifier, 2, 1},
        {__LINE__, 2, 1, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2, 1},
        {__LINE__, 2, 5, Qt::Key_Tab, Qt::ControlModifier, 2, 5},
    };
    for (const TKeyMove& c : cases) ExpectMove(c);
}

TEST_F(StringGridTest, TypingReplacesTheTextAndWritesEveryChangeAtOnce) {
    FillTable(Table());
    MakeCurrent(kHpRow, kTypeCol);
    Type(QStringLiteral("С"));
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Table().Cell(kTypeCol, kHpRow), "С");
    Type(QStringLiteral("труй"));
    EXPECT_EQ(Table().Cell(kTypeCol, kHpRow), "Струй");
    EXPECT_EQ(Utf8(editor->text()), "Струй");

    // The cursor stays where the user put it while the table echoes each change back.
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    Type(QStringLiteral("x"));
    EXPECT_EQ(Table().Cell(kTypeCol, kHpRow), "Стрxуй");
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Table().Cell(kTypeCol, kHpRow), "Струй");
}

TEST_F(StringGridTest, BackspaceOpensTheEditorAndClearsTheCell) {
    FillTable(Table());
    MakeCurrent(kRicohRow, kNameCol);
    Press(Qt::Key_Backspace);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Table().Cell(kNameCol, kRicohRow), "");
    EXPECT_EQ(Editor()->text(), QString());
}

TEST_F(StringGridTest, F2AndEnterOpenTheEditorAndEnterClosesIt) {
    FillTable(Table());
    for (int key : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        MakeCurrent(kHpRow, kMakerCol);
        Press(key);
        QLineEdit* editor = Editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Utf8(editor->text()), "HP");
        EXPECT_EQ(editor->selectedText(), QStringLiteral("HP"));
        Press(Qt::Key_Return);
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_TRUE(grid->hasFocus());
        EXPECT_EQ(CurrentCell(*grid), std::make_pair(kHpRow, kMakerCol));
        EXPECT_EQ(Table().Cell(kMakerCol, kHpRow), "HP");
    }
}

TEST_F(StringGridTest, EscapeChangesNothing) {
    FillTable(Table());
    MakeCurrent(1, kPriceCol);
    Type(QStringLiteral("6000"));
    Press(Qt::Key_Escape);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Utf8(Editor()->text()), "6000");
    EXPECT_EQ(Table().Cell(kPriceCol, 1), "6000");
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Table().Cell(kPriceCol, 1), "6000");
}

TEST_F(StringGridTest, MovingToAnotherCellClosesTheEditor) {
    struct TCase {
        int line;
        int key;
        Qt::KeyboardModifiers modifiers;
        int expectedRow, expectedCol;
    } const cases[] = {
        {__LINE__, Qt::Key_Down, Qt::NoModifier, 3, 1},
        {__LINE__, Qt::Key_Up, Qt::NoModifier, 1, 1},
        {__LINE__, Qt::Key_Tab, Qt::NoModifier, 2, 2},
        {__LINE__, Qt::Key_Backtab, Qt::ShiftModifier, 2, 0},
        {__LINE__, Qt::Key_PageDown, Qt::NoModifier, 4, 1},
        {__LINE__, Qt::Key_PageUp, Qt::NoModifier, 1, 1},
    };
    AddRow(Table());
    AddRow(Table());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        MakeCurrent(2, kMakerCol);
        Type(QStringLiteral("Canon"));
        ASSERT_NE(Editor(), nullptr);
        Press(c.key, c.modifiers);
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_TRUE(grid->hasFocus());
        EXPECT_EQ(CurrentCell(*grid), std::make_pair(c.expectedRow, c.expectedCol));
        EXPECT_EQ(Table().Cell(kMakerCol, 2), "Canon");
        Table().SetCell(kMakerCol, 2, "");
    }
}

TEST_F(StringGridTest, LosingTheFocusClosesTheEditorWithItsText) {
    MakeCurrent(1, kPriceCol);
    Type(QStringLiteral("5599"));
    ASSERT_NE(Editor(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Table().Cell(kPriceCol, 1), "5599");
}

// Counts the mouse presses that reach a widget, from itself or passed on by its children.
class TPressesSeen : public QObject {
public:
    explicit TPressesSeen(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~TPressesSeen() override { widget_.removeEventFilter(this); }
    TPressesSeen(const TPressesSeen&) = delete;
    TPressesSeen& operator=(const TPressesSeen&) = delete;

    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }

private:
    QWidget& widget_;
};

TEST_F(StringGridTest, ThePressOnTheCurrentCellOpensTheEditorAndDragsSelectNothing) {
    FillTable(Table());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 2, 3));
    QTest::mouseMove(grid->viewport(), CellCentre(*grid, 1, 5));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 1, 5));
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(2, 3));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(Editor(), nullptr);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 2, 3));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Utf8(Editor()->text()), "13");

    // Only the left button picks a cell. The grid does not take another button's press: it
    // goes on to the window around the grid, as a press that a control leaves alone.
    TPressesSeen around(window);
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(grid->viewport(), other, Qt::NoModifier, CellCentre(*grid, 1, 1));
        EXPECT_EQ(CurrentCell(*grid), std::make_pair(2, 3));
    }
    EXPECT_EQ(around.presses, 2);
    // A press elsewhere closes it and only moves the current cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(*grid, 1, 0));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(1, 0));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);

    // A press from another control brings the focus back with the cell.
    field->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 2, 5));
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(2, 5));
    // Qt turns the second press of a double click into the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 1, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 1, 0));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(1, 0));
    Press(Qt::Key_Return);

    // The header takes no part.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(130, 12));
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(1, 0));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(StringGridTest, CtrlTabInTheEditorDoesNothing) {
    MakeCurrent(1, 2);
    Type(QStringLiteral("Л"));
    ASSERT_NE(Editor(), nullptr);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(Editor(), nullptr);
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(1, 2));
}

// The anchor of a Shift selection is the cell that Tab, a click or a plain arrow reached last.
TEST_F(StringGridTest, ShiftSelectionStartsAtTheCellReachedLast) {
    for (int i = 0; i < 3; ++i) AddRow(Table());
    MakeCurrent(1, 0);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    QItemSelection selection = grid->selectionModel()->selection();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection.at(0),
              QItemSelectionRange(grid->model()->index(0, 1), grid->model()->index(1, 1)));

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*grid, 3, 4));
    Press(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    selection = grid->selectionModel()->selection();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection.at(0),
              QItemSelectionRange(grid->model()->index(2, 4), grid->model()->index(4, 5)));

    // Made current in code (as a failed search does) while it is current already, the last cell
    // is alone selected, and a Shift move stretches from it, not from the click's cell.
    grid->ShowCell(5, 5);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->currentIndex()});
    Press(Qt::Key_Up, Qt::ShiftModifier);
    selection = grid->selectionModel()->selection();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection.at(0),
              QItemSelectionRange(grid->model()->index(3, 5), grid->model()->index(4, 5)));
}

TEST_F(StringGridTest, KeepsACurrentCellWhileRowsComeAndGo) {
    FillTable(Table());
    AddRow(Table());  // rows 1 to 3
    MakeCurrent(3, kTypeCol);
    Type(QStringLiteral("Лазерный"));
    ASSERT_NE(Editor(), nullptr);

    DeleteRow(Table());  // the row being edited goes
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(grid->hasFocus());
    // The same column of the new last row is current, and shown as current.
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(2, kTypeCol));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->currentIndex()});
    EXPECT_EQ(Table().Cell(kTypeCol, 3), "Лазерный");

    AddRow(Table());
    EXPECT_EQ(Utf8(grid->model()->index(2, 2).data().toString()), "Лазерный");

    Table().SetRowCount(1);
    EXPECT_FALSE(grid->currentIndex().isValid());
    Table().SetRowCount(3);
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(1, 0));
}

// Rows are laid out by the hidden row header, which follows the table's changes by itself.
TEST_F(StringGridTest, LaysOutEveryRowAfterAnyChangeOfTheRowCount) {
    const int counts[] = {3, 4, 1000, 999, 2, 1, 5, 3, 100000, 2};
    for (const int count : counts) {
        SCOPED_TRACE(count);
        Table().SetRowCount(count);
        const QHeaderView* rows = grid->verticalHeader();
        ASSERT_EQ(rows->count(), count - 1);
        EXPECT_EQ(rows->length(), kPitch * (count - 1));
        if (count > 1) {
            EXPECT_EQ(rows->sectionPosition(count - 2), kPitch * (count - 2));
            EXPECT_EQ(grid->rowHeight(count - 2), kPitch);
        }
    }
    Table().SetRowCount(100000);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(CurrentCell(*grid), std::make_pair(99999, 5));
    EXPECT_TRUE(grid->viewport()->rect().contains(CellCentre(*grid, 99999, 5)));
}

// Lets the grid lay itself out after a change, as the message loop does before the user's next
// key: a scroll bar that comes or goes changes the room for the other, which takes another turn.
void ShowLaidOut(const TStringGrid& grid) {
    const auto steady = [&grid] {
        return grid.verticalScrollBar()->isVisible() == (grid.verticalScrollBar()->maximum() > 0) &&
               grid.horizontalScrollBar()->isVisible() ==
                   (grid.horizontalScrollBar()->maximum() > 0);
    };
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor(steady));
}

// The row at the top of the view begins right under the header; the column at its left begins
// at its left edge, unless the view is scrolled to its right end, where the last column ends
// at the right edge instead.
void ExpectWholeRowsAndColumns(const TStringGrid& grid) {
    EXPECT_EQ(grid.rowViewportPosition(grid.rowAt(0)), 0);
    const QScrollBar* bar = grid.horizontalScrollBar();
    if (bar->maximum() > 0 && bar->value() == bar->maximum()) {
        const int last = grid.model()->columnCount() - 1;
        EXPECT_EQ(grid.columnViewportPosition(last) + grid.columnWidth(last),
                  grid.viewport()->width());
    } else {
        EXPECT_EQ(grid.columnViewportPosition(grid.columnAt(0)), 0);
    }
}

TEST_F(StringGridTest, ScrollsByWholeRowsAndColumns) {
    Table().SetRowCount(1000);
    Table().SetColWidth(kSpeedCol, 400);  // wider than the view, so that it scrolls sideways too
    ShowLaidOut(*grid);
    const struct {
        int line;
        int key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {__LINE__, Qt::Key_End, Qt::ControlModifier},  {__LINE__, Qt::Key_PageUp, Qt::NoModifier},
        {__LINE__, Qt::Key_Home, Qt::ControlModifier}, {__LINE__, Qt::Key_PageDown, Qt::NoModifier},
        {__LINE__, Qt::Key_PageDown, Qt::NoModifier},  {__LINE__, Qt::Key_End, Qt::NoModifier},
        {__LINE__, Qt::Key_Left, Qt::NoModifier},      {__LINE__, Qt::Key_Left, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Press(c.key, c.modifiers);
        ExpectWholeRowsAndColumns(*grid);
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
    }
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);

    // Also when the view changes its size at the end of the table.
    Press(Qt::Key_End, Qt::ControlModifier);
    for (const QSize size : {QSize(500, 230), QSize(521, 257)}) {
        SCOPED_TRACE(size.width());
        grid->setFixedSize(size);
        ShowLaidOut(*grid);
        ExpectWholeRowsAndColumns(*grid);
    }
}

// With the window's own widths: rows removed and added at the end of a table scrolled to its
// end, and the last column reached by End, Ctrl+End or Tab once both scroll bars show.
TEST_F(StringGridTest, KeepsWholeRowsAndTheLastColumnFlushAfterEveryChange) {
    const auto deleteRow = [this] { DeleteRow(Table()); };
    const auto addRow = [this] { AddRow(Table()); };
    const struct {
        int line;
        int rows;
        std::vector<std::function<void()>> steps;
    } cases[] = {
        {__LINE__, 16, {[] { Press(Qt::Key_End, Qt::ControlModifier); }, deleteRow, deleteRow}},
        {__LINE__, 16, {[] { Press(Qt::Key_End, Qt::ControlModifier); }, addRow, addRow}},
        {__LINE__, 11, {[] { Press(Qt::Key_End); }}},
        {__LINE__, 11, {[] { Press(Qt::Key_End, Qt::ControlModifier); }}},
        {__LINE__, 11, {[] {
             for (int i = 0; i < 5; ++i) Press(Qt::Key_Tab);
         }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Table().SetRowCount(c.rows);
        ShowLaidOut(*grid);  // as the window shows it before the next key
        MakeCurrent(1, 0);
        for (const auto& step : c.steps) {
            step();
            ShowLaidOut(*grid);
            ExpectWholeRowsAndColumns(*grid);
            EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
        }
        // «наименование» stays in view.
        EXPECT_GT(grid->columnViewportPosition(kNameCol) + grid->columnWidth(kNameCol), 0);
    }
}

// Without Shift every move leaves only the current cell selected, also one that can't go on.
TEST_F(StringGridTest, AMoveWithoutShiftEndsASelectionAlsoAtTheTableEdge) {
    AddRow(Table());  // rows 1 to 3
    // Shift and the key stretch the selection to a cell at the edge; the key alone then ends it.
    const TKeyMove cases[] = {
        {__LINE__, 2, 2, Qt::Key_Down, Qt::NoModifier, 3, 2},
        {__LINE__, 2, 2, Qt::Key_Up, Qt::NoModifier, 1, 2},
        {__LINE__, 2, 4, Qt::Key_Right, Qt::NoModifier, 2, 5},
        {__LINE__, 2, 1, Qt::Key_Left, Qt::NoModifier, 2, 0},
        {__LINE__, 2, 2, Qt::Key_PageDown, Qt::NoModifier, 3, 2},
        {__LINE__, 2, 2, Qt::Key_End, Qt::ControlModifier, 3, 5},
    };
    for (const TKeyMove& c : cases) {
        SCOPED_TRACE(c.line);
        MakeCurrent(c.row, c.col);
        Press(c.key, c.modifiers | Qt::ShiftModifier);
        ASSERT_EQ(grid->selectionModel()->selectedIndexes().size(),
                  (std::abs(c.expectedRow - c.row) + 1) * (std::abs(c.expectedCol - c.col) + 1));
        Press(c.key, c.modifiers);
        EXPECT_EQ(CurrentCell(*grid), std::make_pair(c.expectedRow, c.expectedCol));
        EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->currentIndex()});
    }
}

TEST_F(StringGridTest, AnEditorTakesAPasteOfAnyLength) {
    MakeCurrent(2, kNameCol);
    Press(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    Paste(QString(100000, QLatin1Char('w')));
    EXPECT_EQ(Table().Cell(kNameCol, 2).size(), 100000u);
}

}  // namespace
