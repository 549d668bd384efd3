#include "ui/Label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <string_view>

#include "tests/support/SamplePrinters.h"
#include "tests/ui/TestFont.h"
#include "ui/LineWidthCache.h"
#include "ui/Panel.h"

namespace {

int WidestLine(const QFont& font, const QStringList& lines) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QStringList Lines(const TLabel& label) {
    QStringList lines;
    for (int i = 0; i < label.LineCount(); ++i) lines << label.Line(i);
    return lines;
}

TEST(Label, StartsALineAtEachCarriageReturn) {
    struct {
        int line;
        QString text;
        QStringList lines;
    } const cases[] = {
        {__LINE__, "", {""}},
        {__LINE__, "one", {"one"}},
        {__LINE__, "one\rtwo", {"one", "two"}},
        {__LINE__, "one\r\rthree", {"one", "", "three"}},
        // A carriage return that ends the text ends its last line and opens none.
        {__LINE__, "1) name\r    maker\r\r", {"1) name", "    maker", ""}},
        {__LINE__, "\r", {""}},
        {__LINE__, "\r\r", {"", ""}},
        {__LINE__, "\rtwo", {"", "two"}},
        // Only the carriage return breaks a line.
        {__LINE__, "a\nb\tc", {"a\nb\tc"}},
        // Characters of two, three and four bytes in UTF-8, one and two in UTF-16.
        {__LINE__,
         "1) Принтер №5\r    😀, 18 стр/мин\r\r",
         {"1) Принтер №5", "    😀, 18 стр/мин", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The text as code sets it, as the search sets it (in UTF-8), and as a form sets it in
        // Qt Designer: through the meta-object's "text" property.
        for (const char* how : {"setText", "SetUtf8Text", "the text property"}) {
            SCOPED_TRACE(how);
            TLabel label;
            if (how == std::string_view("the text property")) {
                ASSERT_TRUE(label.setProperty("text", c.text));
            } else if (how == std::string_view("SetUtf8Text")) {
                label.SetUtf8Text(c.text.toStdString());
            } else {
                label.setText(c.text);
            }
            EXPECT_EQ(Lines(label), c.lines);
            EXPECT_EQ(label.text(), c.text);
            EXPECT_EQ(label.property("text").toString(), c.text);
            // A screen reader counts in UTF-16: each line starts after the last one and its
            // carriage return.
            qsizetype start = 0;
            for (int i = 0; i < label.LineCount(); ++i) {
                EXPECT_EQ(label.LineStartInText(i), start) << "line " << i;
                start += c.lines[i].size() + 1;
            }
        }
    }
}

// Text that UTF-8 cannot hold as it is, such as half of a surrogate pair, comes back as given.
TEST(Label, KeepsItsTextAsGiven) {
    const QString text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("\rb");
    TLabel label;
    label.setText(text);
    EXPECT_EQ(label.text(), text);
    EXPECT_EQ(label.LineCount(), 2);
    EXPECT_EQ(label.Line(1), QStringLiteral("b"));
}

TEST(Label, IsAsWideAsItsLongestLineAndAsHighAsItsLines) {
    struct {
        int line;
        QString text;
        QStringList lines;
    } const cases[] = {
        // The empty text measures as one space: one line high.
        {__LINE__, "", {" "}},
        {__LINE__,
         QString::fromStdString(SampleEntry(kHpRow)),
         {"1) Принтер HP LaserJet Pro P1102S", "    HP, 18 стр/мин, 5599 руб", ""}},
        {__LINE__, "short\r\rа much longer line", {"short", "", "а much longer line"}},
        // Kerned pairs, ligatures, surrogate pairs, combining marks and right-to-left text
        // measure as the whole line does, not as the sum of their characters.
        {__LINE__, "AVAWAY To Ty\rffi fl", {"AVAWAY To Ty", "ffi fl"}},
        {__LINE__, "😀😀 emoji\r𝐀𝐁𝐂", {"😀😀 emoji", "𝐀𝐁𝐂"}},
        {__LINE__, "e\u0301e\u0301e\u0301\rи\u0306", {"e\u0301e\u0301e\u0301", "и\u0306"}},
        {__LINE__, "שלום עולם 123\rمرحبا", {"שלום עולם 123", "مرحبا"}},
        {__LINE__, "AT&T && <b>bold</b>", {"AT&T && <b>bold</b>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TLabel label;
        label.setFont(TestFont());
        label.setText(c.text);
        const int lineHeight = QFontMetrics(TestFont()).height();
        EXPECT_EQ(label.size(), QSize(WidestLine(TestFont(), c.lines),
                                      lineHeight * static_cast<int>(c.lines.size())));
    }
}

TEST(Label, FollowsTextAndFontChanges) {
    TLabel label;
    label.setFont(TestFont());
    label.setText(QStringLiteral("one\rtwo"));
    label.setText(QStringLiteral("a longer line"));
    EXPECT_EQ(label.size(),
              QSize(WidestLine(TestFont(), {"a longer line"}), QFontMetrics(TestFont()).height()));

    QFont bold = TestFont();
    bold.setBold(true);
    label.setFont(bold);
    EXPECT_EQ(label.width(), WidestLine(bold, {"a longer line"}));
}

TEST(Label, PaintsEachLineAtItsPlaceAsPlainText) {
    const QString text = QStringLiteral("1) AT&T <b>x</b>\r    Принтер, 18 стр/мин\r\rfourth 😀");
    TLabel label;
    label.setFont(TestFont());
    label.setText(text);
    QImage painted(label.size(), QImage::Format_ARGB32);
    label.render(&painted);

    QImage expected(label.size(), QImage::Format_ARGB32);
    expected.fill(label.palette().color(QPalette::Window));
    {
        QPainter painter(&expected);
        painter.setFont(TestFont());
        painter.setPen(label.palette().color(QPalette::WindowText));
        const QFontMetrics metrics(TestFont());
        const QStringList lines = text.split(u'\r');
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPoint(0, i * metrics.height() + metrics.ascent()), lines[i]);
    }
    EXPECT_EQ(painted, expected);
}

// A list longer and wider than the panel that holds it is cut off inside the panel's bevel: the
// bevel looks the same with it as without it.
TEST(Label, IsCutOffInsideThePanelsBevel) {
    TPanel panel;
    panel.resize(225, 305);
    TLabel label(&panel);
    label.setFont(TestFont());
    label.move(8, 128);
    const QImage bare = panel.grab().toImage();
    QStringList lines;
    for (int i = 0; i < 40; ++i) lines << QStringLiteral("%1) %2").arg(i).arg(QString(60, u'Ж'));
    label.setText(lines.join(u'\r'));
    ASSERT_GT(label.geometry().right(), panel.width());
    ASSERT_GT(label.geometry().bottom(), panel.height());
    const QImage full = panel.grab().toImage();
    const QRect inside = panel.contentsRect();
    for (int x = 0; x < panel.width(); ++x) {
        for (int y = 0; y < panel.height(); ++y) {
            if (inside.contains(x, y)) continue;
            ASSERT_EQ(full.pixel(x, y), bare.pixel(x, y)) << x << "," << y;
        }
    }
    // Inside, the list is painted.
    EXPECT_NE(full.copy(inside), bare.copy(inside));
}

// Lines of Latin, Cyrillic, digits and punctuation in random mixtures: the cache must give
// what shaping the whole line gives, also for lines that differ only in their digits.
TEST(LineWidthCache, AgreesWithTheWholeLineForRandomText) {
    const QString alphabet = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
        "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяё"
        "      ,.;:!?()[]-–—/'\"&%$+*=<>«»№°ÄÖÜßéàç0123456789");
    QRandomGenerator random(20260101);
    for (bool bold : {false, true}) {
        QFont font = TestFont();
        font.setBold(bold);
        const QFontMetrics metrics(font);
        TLineWidthCache cache(font);
        for (int i = 0; i < 4000; ++i) {
            QString line;
            const int length = random.bounded(1, 48);
            for (int j = 0; j < length; ++j)
                line += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
            SCOPED_TRACE(line.toStdString());
            ASSERT_EQ(cache.Width(line.toStdString()), metrics.horizontalAdvance(line));
            // The same line with other digits reuses an entry where that is exact.
            QString renumbered = line;
            for (QChar& c : renumbered)
                if (c.isDigit()) c = QChar(u'0' + random.bounded(10));
            ASSERT_EQ(cache.Width(renumbered.toStdString()), metrics.horizontalAdvance(renumbered));
        }
    }
}

TEST(LineWidthCache, MeasuresNumberedEntriesExactly) {
    const QFont font = TestFont();
    const QFontMetrics metrics(font);
    TLineWidthCache cache(font);
    for (int row = 1; row < 200000; row = row * 3 + 1) {
        for (const QString& name :
             {QStringLiteral(") Принтер HP LaserJet Pro P1102S"), QStringLiteral(") T7 L1 V4 Y"),
              QStringLiteral("\u0301) combining after the number")}) {
            const QString line = QString::number(row) + name;
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(cache.Width(line.toStdString()), metrics.horizontalAdvance(line));
        }
    }
}

}  // namespace
