// The main window on a 1366 × 768 screen at the scale and the text height that CTest runs this
// with (see CMakeLists.txt): it opens wholly on the screen, every label shows its whole text,
// nothing overlaps, the grid's lines are all equally thick and its headers fit their columns.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "catalog/Exceptions.h"
#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/FormDriver.h"
#include "tests/ui/GridPixels.h"
#include "ui/Application.h"

namespace {

struct TScreenCase {
    int line;
    qreal scale;
    int textHeight;
    QRect frame;
    bool scrollsSideways;
};

// The designed place 192,125 and size 761 × 344 wherever they fit; the screen is 911 × 512
// logical pixels at 150 % and 683 × 384 at 200 %.
const TScreenCase kCases[] = {
    {__LINE__, 1.0, 13, {192, 125, 761, 344}, false},
    {__LINE__, 1.5, 13, {150, 125, 761, 344}, false},
    {__LINE__, 2.0, 13, {0, 40, 683, 344}, true},
    // 8 points at 120 dots per inch: the design scaled by 15 / 13.
    {__LINE__, 1.0, 15, {192, 125, 878, 397}, false},
};

class ScaledLayoutTest : public ::testing::Test, protected TFormDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(Show());
        const qreal scale = form.devicePixelRatio();
        const int textHeight = QFontMetrics(form.font()).height();
        for (const TScreenCase& c : kCases)
            if (c.scale == scale && c.textHeight == textHeight) screen = &c;
        ASSERT_NE(screen, nullptr)
            << "no case for scale " << scale << ", text height " << textHeight;
    }

    const TScreenCase* screen = nullptr;
};

TEST_F(ScaledLayoutTest, OpensWhollyOnTheScreenAtItsDesignedPlaceWhereItFits) {
    SCOPED_TRACE(screen->line);
    EXPECT_EQ(form.frameGeometry(), screen->frame);
    EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()));
    auto* scroller = form.findChild<QScrollArea*>();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), screen->scrollsSideways);
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
}

TEST_F(ScaledLayoutTest, EveryLabelShowsItsWholeTextAndNothingOverlaps) {
    SCOPED_TRACE(screen->line);
    const QRect panelInside = form.Panel1->contentsRect();
    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
        EXPECT_GE(label->height(), QFontMetrics(label->font()).height());
        EXPECT_TRUE(panelInside.contains(label->geometry()));
    }

    const auto ExpectApart = [](const QList<QWidget*>& controls) {
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " overlaps "
                    << controls[j]->objectName().toStdString();
    };
    ExpectApart({form.Label1, form.Label2, form.Label3, form.Label4, form.Label5, form.Edit1,
                 form.Edit2, form.Button3});
    // The table and the panel share one column of pixels, as designed.
    ExpectApart({form.StringGrid1, form.Button4, form.Button1, form.Button2});
    ExpectApart({form.Panel1, form.Button4, form.Button1, form.Button2});
    EXPECT_EQ(form.StringGrid1->geometry().intersected(form.Panel1->geometry()).width(), 1);
}

TEST_F(ScaledLayoutTest, GridLinesAreEquallyThickAndHeadersFitTheirColumns) {
    SCOPED_TRACE(screen->line);
    AddRow(Table());
    const int lineWidth = std::max(1, static_cast<int>(std::round(screen->scale)));
    QHeaderView* header = form.StringGrid1->horizontalHeader();
    for (QWidget* painted : {form.StringGrid1->viewport(), static_cast<QWidget*>(header)}) {
        SCOPED_TRACE(painted == header ? "header" : "cells");
        for (const auto& [at, horizontal] : {std::pair{12, true}, std::pair{30, false}}) {
            const std::vector<TLineRun> runs = GridLineRuns(*painted, at, horizontal);
            ASSERT_FALSE(runs.empty());
            for (const TLineRun& run : runs) EXPECT_EQ(run.width, lineWidth) << run.start;
        }
    }
    // Column widths are logical pixels, which Qt scales with the screen; only a text height
    // of other than 13 leaves them narrower than their texts.
    if (screen->textHeight != 13) return;
    const QFontMetrics metrics(header->font());
    for (int col = 0; col < Table().ColCount(); ++col) {
        SCOPED_TRACE(col);
        const QString text = header->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_LT(metrics.horizontalAdvance(text), header->sectionSize(col) - 2);
    }
}

// A message of a hundred lines, or a hundred thousand characters, is shortened to what fits: the
// box with its frame and its OK button stays on the screen, and a word wider than a line breaks
// inside the word. A short one is shown as it is.
TEST_F(ScaledLayoutTest, ErrorBoxesOfLongMessagesStayOnTheScreen) {
    SCOPED_TRACE(screen->line);
    QStringList lines;
    for (int i = 1; i <= 100; ++i) lines << QStringLiteral("Строка %1").arg(i);
    const struct {
        int line;
        QString message;
        bool whole;
    } cases[] = {
        {__LINE__, QStringLiteral("'много' is not a valid integer value"), true},
        {__LINE__, lines.join(u'\n'), false},
        {__LINE__, u'\'' + QString(100000, u'Ж') + QStringLiteral("' is not a valid integer value"),
         false},
        {__LINE__,
         u'\'' + QStringList(1000, QStringLiteral("Длинное и")).join(u' ') +
             QStringLiteral(" 5501' is not a valid integer value"),
         false},
    };
    const QRect available = form.screen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TErrorBoxWatcher user;
        Application()->ShowException(EConvertError(c.message.toStdString()));
        ASSERT_EQ(user.Count(), 1);
        const TShownBox& box = user.Last();
        EXPECT_EQ(box.title, Application()->Title());
        EXPECT_TRUE(available.contains(box.geometry))
            << box.geometry.x() << "," << box.geometry.y() << " " << box.geometry.width() << "x"
            << box.geometry.height();
        EXPECT_TRUE(available.contains(box.button));
        // The message itself, all of it, or its two ends with "…" between them, nothing added:
        // a word wider than a line breaks as it is drawn.
        const QString message = c.message + u'.';
        const QString& shown = box.text;
        EXPECT_EQ(shown == message, c.whole) << shown.left(200).toStdString();
        if (!c.whole) {
            const QStringList ends = shown.split(QStringLiteral("\n…\n"));
            ASSERT_EQ(ends.size(), 2);
            EXPECT_TRUE(message.startsWith(ends[0]) && message.endsWith(ends[1]));
        }
        EXPECT_TRUE(shown.startsWith(c.message.left(8)));
        EXPECT_TRUE(shown.endsWith(c.message.right(8) + u'.'));
    }
}

}  // namespace
