#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <limits>
#include <string>

#include "catalog/PrinterTable.h"
#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/FormDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

namespace {

const QString kCheapLaserPrinters = SampleEntries({kHpRow, kRicohRow});

// The main window as the program shows it, driven with the keyboard and the mouse.
class MainWindowTest : public ::testing::Test, protected TFormDriver {
protected:
    void SetUp() override { ASSERT_TRUE(Show()); }

    // The area that the window's own controls stand on.
    QWidget* Client() const { return form.findChild<QScrollArea*>()->widget(); }
};

TEST_F(MainWindowTest, LaysOutTheControlsAsDesigned) {
    ASSERT_EQ(QFontMetrics(form.font()).height(), 13) << "the layout below is unscaled";
    QWidget* client = Client();
    struct {
        int line;
        QWidget* control;
        const char* name;
        QWidget* parent;
        QRect geometry;
        QString text;
        bool bold;
    } const cases[] = {
        {__LINE__, form.StringGrid1, "StringGrid1", client, {0, 0, 521, 257}, {}, false},
        {__LINE__, form.Panel1, "Panel1", client, {520, 0, 225, 305}, {}, false},
        {__LINE__,
         form.Label1,
         "Label1",
         form.Panel1,
         {8, 8, 133, 13},
         "Задайте парамметры:",
         true},
        {__LINE__, form.Label2, "Label2", form.Panel1, {8, 24, 20, 13}, "тип:", false},
        {__LINE__, form.Label3, "Label3", form.Panel1, {96, 24, 27, 13}, "цена:", false},
        {__LINE__,
         form.Label4,
         "Label4",
         form.Panel1,
         {8, 104, 216, 13},
         "Список по заданным парамметрам:",
         true},
        {__LINE__, form.Edit1, "Edit1", form.Panel1, {8, 40, 73, 21}, "", false},
        {__LINE__, form.Edit2, "Edit2", form.Panel1, {96, 40, 73, 21}, "", false},
        {__LINE__, form.Button3, "Button3", form.Panel1, {96, 64, 73, 25}, "Найти", false},
        {__LINE__, form.Button1, "Button1", client, {280, 264, 113, 33}, "Добавить строку", false},
        {__LINE__, form.Button2, "Button2", client, {400, 264, 113, 33}, "Удалить строку", false},
        {__LINE__, form.Button4, "Button4", client, {8, 264, 121, 33}, "Заполнить таблицу", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.control->parentWidget(), c.parent);
        // A label stands where designed and is as large as its text: the designed widths were
        // those of another font.
        if (qobject_cast<const QLabel*>(c.control) != nullptr) {
            const QFontMetrics metrics(c.control->font());
            EXPECT_EQ(c.control->geometry(),
                      QRect(c.geometry.topLeft(),
                            QSize(metrics.horizontalAdvance(c.text), metrics.height())));
        } else {
            EXPECT_EQ(c.control->geometry(), c.geometry);
        }
        EXPECT_EQ(c.control->property("text").toString(), c.text);
        EXPECT_EQ(c.control->font().bold(), c.bold);
        EXPECT_TRUE(c.control->isVisible());
    }

    // The result list sits as designed and is sized to its empty text: one space, one line.
    EXPECT_EQ(form.Label5->objectName(), QStringLiteral("Label5"));
    EXPECT_EQ(form.Label5->parentWidget(), form.Panel1);
    EXPECT_EQ(form.Label5->geometry(),
              QRect(8, 128, QFontMetrics(form.font()).horizontalAdvance(u' '), 13));

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Каталог принтеров"));
    EXPECT_EQ(form.frameGeometry().size(), QSize(761, 344));  // no frame offscreen
    EXPECT_EQ(QFontInfo(form.font()).pointSize(), 8);
    EXPECT_FALSE(form.Label1->text().isEmpty());
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    EXPECT_EQ(form.Panel1->frameShape(), QFrame::Panel);
    EXPECT_EQ(form.Panel1->frameShadow(), QFrame::Raised);
    EXPECT_EQ(form.Panel1->lineWidth(), 1);
}

TEST_F(MainWindowTest, StartsWithTheHeadersTwoEmptyRowsAndEmptyFields) {
    EXPECT_EQ(Table().RowCount(), 3);
    EXPECT_EQ(Table().Cell(kNameCol, 0), kHeaders[kNameCol]);
    EXPECT_EQ(Table().Cell(kQuantityCol, 0), kHeaders[kQuantityCol]);
    EXPECT_EQ(Table().ColWidth(kSpeedCol), kWidths[kSpeedCol]);
    EXPECT_TRUE(form.StringGrid1->hasFocus());
    EXPECT_EQ(CurrentCell(*form.StringGrid1), std::make_pair(1, 0));
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    EXPECT_TRUE(form.Edit2->text().isEmpty());
    EXPECT_TRUE(form.Label5->text().isEmpty());
    EXPECT_EQ(form.Edit1->maxLength(), std::numeric_limits<int>::max());
    EXPECT_EQ(form.Edit2->maxLength(), std::numeric_limits<int>::max());
}

TEST_F(MainWindowTest, TabOrderRunsFromTheTableThroughThePanelToTheButtons) {
    QStringList chain;
    QWidget* widget = form.StringGrid1;
    do {
        if (widget->focusPolicy() & Qt::TabFocus) chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form.StringGrid1);
    EXPECT_EQ(chain, QStringList({"StringGrid1", "Edit1", "Edit2", "Button3", "Button1", "Button2",
                                  "Button4"}));
}

TEST_F(MainWindowTest, FillAddRowsAndSearchListTheCheapLaserPrinters) {
    Click(form.Button4);
    EXPECT_EQ(Table().Cell(kNameCol, kRicohRow), "Принтер RICOH SP 100");
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), 2);
    for (int i = 0; i < 3; ++i) Click(form.Button1);
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), 5);
    EXPECT_EQ(form.StringGrid1->model()->index(4, 0).data().toString(),
              QStringLiteral("Принтер SAMSUNG Xpress M2020"));

    Search(form, QStringLiteral("Лазерный"), QStringLiteral("6000"));
    EXPECT_EQ(form.Label5->text(), kCheapLaserPrinters);
    EXPECT_EQ(form.Label5->LineCount(), 6);
    EXPECT_EQ(form.Label5->height(), 6 * 13);
    EXPECT_EQ(form.Label5->width(),
              QFontMetrics(form.font())
                  .horizontalAdvance(QStringLiteral("1) Принтер HP LaserJet Pro P1102S")));

    Click(form.Button2);
    EXPECT_EQ(Table().RowCount(), 5);
}

// The result list's «Копировать как таблицу»: the found printers' six cells as rows of a table,
// tab-separated and as HTML, in the list's order and as the search read them; greyed out while
// the list shows no printer.
TEST_F(MainWindowTest, TheFoundPrintersCopyAsRowsOfATable) {
    QAction* copyTable = nullptr;
    for (QAction* action : form.Label5->actions()) {
        if (action->text() == QStringLiteral("Копировать как таблицу")) copyTable = action;
    }
    ASSERT_NE(copyTable, nullptr);
    EXPECT_FALSE(copyTable->isEnabled());
    Click(form.Button4);
    Table().SetCell(kMakerCol, kRicohRow, "RICOH\t\"JP\"");  // a cell that must be quoted
    Search(form, QStringLiteral("Лазерный"), QStringLiteral("6000"));
    ASSERT_TRUE(copyTable->isEnabled());
    Table().SetCell(kNameCol, kHpRow, "edited after the search");
    copyTable->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(),
              QStringLiteral("Принтер HP LaserJet Pro P1102S\tHP\tЛазерный\t18\t5599\t3\n"
                             "Принтер RICOH SP 100\t\"RICOH\t\"\"JP\"\"\"\tЛазерный\t"
                             "13\t2999\t1\n"));
    ASSERT_TRUE(data->hasHtml());
    EXPECT_EQ(data->html().count(QStringLiteral("<tr>")), 2);
    EXPECT_TRUE(data->html().contains(QStringLiteral("<td sdnum=\"1049;0;@\">5599</td>")));

    Search(form, QStringLiteral("Лазерный"), QStringLiteral("1"));
    EXPECT_FALSE(copyTable->isEnabled());
}

TEST_F(MainWindowTest, AFailedSearchShowsTheErrorBoxLeavesTheListEmptyAndGoesOn) {
    TErrorBoxWatcher user;
    Click(form.Button4);
    Search(form, QStringLiteral("Лазерный"), QStringLiteral("6000"));
    ASSERT_EQ(form.Label5->text(), kCheapLaserPrinters);

    Click(form.Button1);  // row 3 is empty in view: every search fails on its speed
    Click(form.Button1);
    Table().SetCell(kSpeedCol, kEpsonRow, "fast");
    Click(form.Button3);
    // Closing the box gives the window back the focus, so that the user can go on typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.Button3->hasFocus());
    ASSERT_EQ(user.Count(), 1);
    EXPECT_EQ(user.Last().text, QStringLiteral("'fast' is not a valid integer value."));
    EXPECT_EQ(user.Last().title, Application()->Title());
    EXPECT_TRUE(user.Last().stopIcon);
    EXPECT_EQ(user.Last().buttons.size(), 1);
    EXPECT_TRUE(form.Label5->text().isEmpty());
    EXPECT_EQ(form.Label5->height(), 13);

    // A bad maximum fails after the table has been read.
    Click(form.Button4);
    form.Edit2->clear();
    TypeInto(form.Edit2, QStringLiteral("6000 "));
    Click(form.Button3);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(user.Count(), 2);
    EXPECT_EQ(user.Last().text, QStringLiteral("'6000 ' is not a valid integer value."));

    Click(form.Edit2);
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace);
    Click(form.Button3);
    EXPECT_EQ(user.Count(), 2);
    EXPECT_EQ(form.Label5->text(), kCheapLaserPrinters);
}

TEST_F(MainWindowTest, TextTypedIntoACellIsSearchedWhenFindIsPressedAtOnce) {
    Click(form.Button4);
    for (int i = 0; i < 3; ++i) Click(form.Button1);
    form.Edit1->setText(QStringLiteral("Лазерный"));
    form.Edit2->setText(QStringLiteral("6000"));

    ClickCell(kCanonRow, kQuantityCol);  // 0
    Type(QStringLiteral("7"));
    ASSERT_NE(QApplication::focusWidget(), form.StringGrid1) << "the cell editor is open";
    Click(form.Button3);
    EXPECT_TRUE(form.Button3->hasFocus());
    EXPECT_EQ(Table().Cell(kQuantityCol, kCanonRow), "7");
    EXPECT_EQ(form.Label5->text(), SampleEntries({kHpRow, kRicohRow, kCanonRow}));
}

TEST_F(MainWindowTest, TabInTheLastCellWrapsToTheFirstAndStaysInTheTable) {
    ClickCell(2, kPriceCol);
    Press(Qt::Key_Tab);
    EXPECT_EQ(CurrentCell(*form.StringGrid1), std::make_pair(2, kQuantityCol));
    Press(Qt::Key_Tab);
    EXPECT_EQ(CurrentCell(*form.StringGrid1), std::make_pair(1, kNameCol));
    EXPECT_TRUE(form.StringGrid1->hasFocus());
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(CurrentCell(*form.StringGrid1), std::make_pair(2, kQuantityCol));
    EXPECT_TRUE(form.StringGrid1->hasFocus());
}

TEST_F(MainWindowTest, AFocusedButtonFiresOnSpaceAndEnterAndNoneIsTheDefault) {
    for (TButton* button : {form.Button1, form.Button2, form.Button3, form.Button4}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    struct {
        int line;
        int key;
        Qt::KeyboardModifiers modifiers;
        int rows;
    } const cases[] = {
        {__LINE__, Qt::Key_Space, Qt::NoModifier, 4},
        {__LINE__, Qt::Key_Return, Qt::NoModifier, 5},
        {__LINE__, Qt::Key_Enter, Qt::KeypadModifier, 6},
        {__LINE__, Qt::Key_Escape, Qt::NoModifier, 6},
        {__LINE__, Qt::Key_A, Qt::NoModifier, 6},
    };
    form.Button1->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Press(c.key, c.modifiers);
        EXPECT_EQ(Table().RowCount(), c.rows);
    }
}

TEST_F(MainWindowTest, EnterInAFieldOrTheTablePressesNoButton) {
    FillTable(Table());
    for (QWidget* widget : {static_cast<QWidget*>(form.Edit1), static_cast<QWidget*>(form.Edit2),
                            static_cast<QWidget*>(form.StringGrid1)}) {
        SCOPED_TRACE(widget->objectName().toStdString());
        Click(widget);
        Press(Qt::Key_Return);
        Press(Qt::Key_Escape);
        Press(Qt::Key_Return);
        EXPECT_EQ(Table().RowCount(), 3);
        EXPECT_TRUE(form.Label5->text().isEmpty());
    }
}

TEST_F(MainWindowTest, MarkupAndAmpersandsInTheListAreShownAsTyped) {
    FillTable(Table());
    const std::string name = "<img src=\"/nonexistent.png\"> <b>AT&T</b> && &x";
    Table().SetCell(kNameCol, kHpRow, name);
    form.Edit1->setText(QStringLiteral("Лазерный"));
    form.Edit2->setText(QStringLiteral("6000"));
    Click(form.Button3);
    const QString firstLine = QStringLiteral("1) ") + QString::fromStdString(name);
    EXPECT_EQ(form.Label5->Line(0), firstLine);
    // Markup laid out or an "&" taken as an accelerator would measure differently.
    const QFontMetrics metrics(form.font());
    EXPECT_EQ(
        form.Label5->width(),
        std::max(metrics.horizontalAdvance(firstLine),
                 metrics.horizontalAdvance(QStringLiteral("    RICOH, 13 стр/мин, 2999 руб"))));
}

TEST_F(MainWindowTest, ALongListIsCutOffAtThePanelsLowerEdge) {
    FillTable(Table());
    for (int row = 6; row <= 40; ++row) {
        AddRow(Table());
        Table().SetCell(kTypeCol, row, "Лазерный");
        for (int col : kNumberCols) Table().SetCell(col, row, "1");
    }
    AddRow(Table());
    AddRow(Table());
    for (int col : {kNameCol, kMakerCol, kTypeCol}) {
        Table().SetCell(col, 6, std::string(Table().Cell(col, kHpRow)));
    }
    form.Edit1->setText(QStringLiteral("Лазерный"));
    form.Edit2->setText(QStringLiteral("6000"));
    for (int row : {41, 42})
        for (int col : kNumberCols) Table().SetCell(col, row, "0");
    Click(form.Button3);

    ASSERT_GT(form.Label5->LineCount(), 100);
    EXPECT_EQ(form.Label5->height(), form.Label5->LineCount() * 13);
    // Thirteen whole lines and part of the fourteenth are in view, down to the panel's edge.
    const QRect visible = form.Label5->visibleRegion().boundingRect();
    EXPECT_EQ(visible.top(), 0);
    EXPECT_EQ(visible.bottom(), form.Panel1->height() - 1 - form.Label5->y());
    EXPECT_EQ(visible.height() / 13, 13);
}

TEST_F(MainWindowTest, ControlsKeepTheirPlacesAndScrollBarsAppearWhenTheWindowIsSmall) {
    auto* scroller = form.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QScrollBar* horz = scroller->horizontalScrollBar();
    QScrollBar* vert = scroller->verticalScrollBar();
    // Where a control stands in the window, as the user sees it.
    const auto placeOf = [this](const QWidget* control) {
        return QRect(control->mapTo(&form, QPoint(0, 0)), control->size());
    };
    // The scroll area shows or hides its bars once the resize has been handled.
    const auto ResizeTo = [this](int width, int height) {
        form.resize(width, height);
        QCoreApplication::processEvents();
    };
    EXPECT_FALSE(horz->isVisible());
    EXPECT_FALSE(vert->isVisible());

    ResizeTo(900, 500);
    EXPECT_FALSE(horz->isVisible());
    EXPECT_FALSE(vert->isVisible());
    EXPECT_EQ(placeOf(form.Panel1), QRect(520, 0, 225, 305));
    EXPECT_EQ(placeOf(form.Button1), QRect(280, 264, 113, 33));

    ResizeTo(400, 500);
    EXPECT_TRUE(horz->isVisible());
    EXPECT_FALSE(vert->isVisible());
    EXPECT_EQ(form.StringGrid1->size(), QSize(521, 257));

    ResizeTo(300, 200);
    ASSERT_TRUE(horz->isVisible());
    ASSERT_TRUE(vert->isVisible());
    horz->setValue(horz->maximum());
    vert->setValue(vert->maximum());
    // The far corner of the controls comes into view at the lower right of the scrolled area.
    const QRect view(scroller->viewport()->mapTo(&form, QPoint(0, 0)),
                     scroller->viewport()->size());
    EXPECT_EQ(placeOf(form.Panel1).right(), view.right());
    EXPECT_EQ(placeOf(form.Panel1).bottom(), view.bottom());
    EXPECT_EQ(form.Panel1->size(), QSize(225, 305));
    // Tab to a control out of view brings it into view.
    form.Button2->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(form.Button4->hasFocus());
    EXPECT_TRUE(view.contains(placeOf(form.Button4).center()));

    ResizeTo(761, 344);
    EXPECT_FALSE(horz->isVisible());
    EXPECT_FALSE(vert->isVisible());
    EXPECT_EQ(placeOf(form.Panel1), QRect(520, 0, 225, 305));
}

}  // namespace
