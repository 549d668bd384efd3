// Whatever a user types or pastes, and whatever reaches the table through the catalogue, the
// window keeps working, loses nothing and shows each text as it is: in the grid, in the fields,
// in the result list with its sizes, and in the error box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFontMetrics>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "catalog/Exceptions.h"
#include "catalog/PrinterSearch.h"
#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/FormDriver.h"
#include "tests/ui/TestFont.h"
#include "tests/ui/TestText.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"

namespace {

const QString kMessageEnd = QStringLiteral("' is not a valid integer value.");

// The lines that the result list shows for `text`: one per carriage return, and a carriage
// return that ends the text opens none.
QStringList LinesOf(const QString& text) {
    QStringList lines = text.split(u'\r');
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void ExpectLabelShows(const TLabel& label, const QString& text) {
    EXPECT_EQ(label.text(), text);
    const QStringList lines = LinesOf(text);
    ASSERT_EQ(label.LineCount(), lines.size());
    const QFontMetrics metrics(label.font());
    int widest = 0;
    for (int i = 0; i < label.LineCount(); ++i) {
        EXPECT_EQ(label.Line(i), lines[i]) << "line " << i;
        widest = std::max(widest, metrics.horizontalAdvance(lines[i]));
    }
    // The empty text measures as one space.
    EXPECT_EQ(label.width(), text.isEmpty() ? metrics.horizontalAdvance(u' ') : widest);
    EXPECT_EQ(label.height(), metrics.height() * label.LineCount());
}

// Each text is pasted into the type, name and maker cells of row 1 and into the type field, and
// then into the price field: the cells, the fields, the result list and the error box all hold
// it whole and show it as it is, and the window goes on as usual.
TEST(HostileInput, PastedTextsAreKeptWholeAndShownAsTheyAre) {
    const struct {
        int line;
        QString text;
    } cases[] = {
        {__LINE__,
         Repeated(QStringLiteral("Принтер HP LaserJet Pro P1102S 😀 e\u0301 AT&T "), 1 << 20)},
        {__LINE__, QStringLiteral("tab\there, a new\nline, bell\a, escape \x1b[31m, \x7f and "
                                  "NUL \0 inside, a carriage\rreturn")},
        {__LINE__, QStringLiteral("שלום עולם 123 مرحبا بالعالم ١٢٣")},
        {__LINE__, QStringLiteral("\u202Eabc\u202C \u200Fx\u200E \u2067y\u2069")},
        {__LINE__, QStringLiteral("e\u0301\u0302\u0303 и\u0306 Z\u0335\u0336\u0337 \u0301")},
        {__LINE__,
         QStringLiteral("😀👍🏽 👨‍👩‍👧‍👦 🇷🇺 𝐀𝐁𝐂 \U00020000")},
        {__LINE__, QStringLiteral("<b>x</b> <img src=\"/some/file\"> <a href=\"x\">y</a> &lt;")},
        {__LINE__, QStringLiteral("AT&T & && &x &&&")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TFormDriver user;
        ASSERT_TRUE(user.Show());
        TForm1& form = user.form;

        // Over the sample printers, row 1 gets the text in its three text cells by paste and
        // numbers typed into the others.
        Click(form.Button4);
        for (int col : {kNameCol, kMakerCol, kTypeCol}) {
            user.ClickCell(kHpRow, col);
            Press(Qt::Key_F2);
            // Emptied first: the paste then is the editor's, not the cells' paste of a block.
            Press(Qt::Key_A, Qt::ControlModifier);
            Press(Qt::Key_Backspace);
            Paste(c.text);
            Press(Qt::Key_Return);
        }
        for (const auto& [col, number] :
             {std::pair(kSpeedCol, "18"), {kPriceCol, "100"}, {kQuantityCol, "1"}}) {
            user.ClickCell(kHpRow, col);
            Type(QString::fromLatin1(number));
        }
        Click(form.Edit1);
        Paste(c.text);
        TypeInto(form.Edit2, QStringLiteral("6000"));
        Click(form.Button3);

        for (int col : {kNameCol, kMakerCol, kTypeCol}) {
            EXPECT_EQ(user.Table().Cell(col, kHpRow), c.text.toStdString()) << "column " << col;
            EXPECT_EQ(CellIndex(*form.StringGrid1, kHpRow, col).data().toString(), c.text);
        }
        EXPECT_EQ(form.Edit1->text(), c.text);
        const QString entry = ShownEntry(kHpRow, c.text, c.text, "18", "100");
        ExpectLabelShows(*form.Label5, entry);
        form.grab();  // paints everything once

        // The same text as the maximum price: the error box quotes it.
        TErrorBoxWatcher closer;
        Click(form.Edit2);
        Press(Qt::Key_A, Qt::ControlModifier);
        Paste(c.text);
        EXPECT_EQ(form.Edit2->text(), c.text);
        Click(form.Button3);
        ASSERT_EQ(closer.Count(), 1);
        const QString message = u'\'' + c.text + kMessageEnd;
        if (message.size() < 200) {
            EXPECT_EQ(closer.Texts()[0], message);
        } else {
            // A box as large as this text would not fit the screen: it shows both ends.
            const QStringList ends = closer.Texts()[0].split(QStringLiteral("\n…\n"));
            ASSERT_EQ(ends.size(), 2);
            EXPECT_TRUE(message.startsWith(ends[0]));
            EXPECT_TRUE(message.endsWith(ends[1]));
            EXPECT_TRUE(ends[1].endsWith(kMessageEnd));
        }
        ExpectLabelShows(*form.Label5, QString());

        // The user fixes the price and searches again.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        Click(form.Edit2);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("3000"));
        Click(form.Button3);
        EXPECT_EQ(closer.Count(), 1);
        EXPECT_EQ(form.Label5->text(), entry);
    }
}

// The catalogue's API takes any bytes. What is not UTF-8 shows as replacement characters, each
// bad byte as one, and the bytes around them as they are; the table keeps its bytes, also when
// the cell's editor is opened and closed again.
TEST(HostileInput, BytesThatAreNotUtf8ShowAsReplacementCharacters) {
    TFormDriver user;
    ASSERT_TRUE(user.Show());
    TForm1& form = user.form;
    const std::string name = "Bad \xff\xfe name \xc3(";
    const std::string maker = "\x80HP\xbf";
    const QString shownName = QStringLiteral("Bad \uFFFD\uFFFD name \uFFFD(");
    const QString shownMaker = QStringLiteral("\uFFFDHP\uFFFD");
    Click(form.Button4);
    user.Table().SetCell(kNameCol, kHpRow, name);
    user.Table().SetCell(kMakerCol, kHpRow, maker);
    EXPECT_EQ(CellIndex(*form.StringGrid1, kHpRow, kNameCol).data().toString(), shownName);
    EXPECT_EQ(CellIndex(*form.StringGrid1, kHpRow, kMakerCol).data().toString(), shownMaker);

    user.ClickCell(kHpRow, kNameCol);   // the current cell: its editor opens
    user.ClickCell(kHpRow, kMakerCol);  // and closes
    Press(Qt::Key_F2);
    Press(Qt::Key_Return);
    EXPECT_EQ(user.Table().Cell(kNameCol, kHpRow), name);
    EXPECT_EQ(user.Table().Cell(kMakerCol, kHpRow), maker);

    form.Edit1->setText(QStringLiteral("Лазерный"));
    form.Edit2->setText(QStringLiteral("6000"));
    Click(form.Button3);
    ExpectLabelShows(*form.Label5, ShownEntry(kHpRow, shownName, shownMaker, "18", "5599") +
                                       SampleEntries({kRicohRow}));
    form.grab();

    TErrorBoxWatcher closer;
    for (const auto& [price, shown] :
         {std::pair("\xff", QStringLiteral("\uFFFD")), {"12\xc3", QStringLiteral("12\uFFFD")}}) {
        user.Table().SetCell(kPriceCol, kRicohRow, price);
        Click(form.Button3);
        ASSERT_FALSE(closer.Texts().isEmpty());
        EXPECT_EQ(closer.Texts().back(), u'\'' + shown + kMessageEnd);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    EXPECT_EQ(closer.Count(), 2);
    ExpectLabelShows(*form.Label5, QString());
}

// A thousand failed searches, each box closed by the user: the window goes on, the next good
// search is right, and memory stays as it was after the first few.
TEST(HostileInput, AThousandFailedSearchesLeaveNothingBehind) {
    TFormDriver user;
    ASSERT_TRUE(user.Show());
    TForm1& form = user.form;
    TErrorBoxWatcher closer;
    const auto residentBytes = [] {
        long pages = 0;
        long resident = 0;
        std::ifstream("/proc/self/statm") >> pages >> resident;
        return resident * sysconf(_SC_PAGESIZE);
    };
    constexpr int kWarmUp = 50;
    constexpr int kFailures = 1000;
    // Rows 1 and 2 are empty: the speed of row 1 is the empty text. The user presses the
    // button again once the window is back in front.
    const auto fail = [&](int times) {
        for (int i = 0; i < times; ++i) {
            Click(form.Button3);
            if (!QTest::qWaitForWindowActive(&form)) return false;
        }
        return true;
    };
    ASSERT_TRUE(fail(kWarmUp));
    const long before = residentBytes();
    ASSERT_TRUE(fail(kFailures - kWarmUp));
    const long after = residentBytes();

    EXPECT_EQ(closer.Count(), kFailures);
    EXPECT_EQ(closer.Texts(), QStringList{QStringLiteral("'") + kMessageEnd});
    const double growth = static_cast<double>(after - before) / 1024;
    std::printf("resident memory after %d failed searches: %+.0f KiB over %d (%.1f MiB)\n",
                kFailures, growth, kWarmUp, static_cast<double>(after) / (1024 * 1024));
    RecordProperty("ResidentGrowthKiB", static_cast<int>(growth));
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back on purpose; elsewhere it is reused.
    EXPECT_LT(after - before, 2 << 20);
#endif

    Click(form.Button4);
    Search(form, QStringLiteral("Лазерный"), QStringLiteral("6000"));
    EXPECT_EQ(closer.Count(), kFailures);
    EXPECT_EQ(form.Label5->text(), SampleEntries({kHpRow, kRicohRow}));
}

// Stands in for a handler that fails in a way of its own, connected as the window's are.
class TFailingHandler : public QObject {
public:
    explicit TFailingHandler(std::function<void()> fail) : fail_(std::move(fail)) {}
    void Fail() { fail_(); }

private:
    std::function<void()> fail_;
};

// Whatever escapes a handler reaches the same box, whole, and the window goes on.
TEST(HostileInput, OtherExceptionsFromAHandlerShowInTheSameBoxAndTheWindowGoesOn) {
    const struct {
        int line;
        std::function<void()> fail;
        QString shown;
    } cases[] = {
        {__LINE__, [] { throw std::bad_alloc(); }, QStringLiteral("std::bad_alloc.")},
        {__LINE__, [] { throw std::length_error("vector::_M_default_append"); },
         QStringLiteral("vector::_M_default_append.")},
        {__LINE__, [] { throw 42; }, QStringLiteral("Unknown exception.")},
        {__LINE__, [] { throw Exception(std::string("NUL \0 inside", 12)); },
         QString::fromUtf8("NUL \0 inside.", 13)},
        {__LINE__, [] { throw Exception("a stray byte \xff"); },
         QStringLiteral("a stray byte \uFFFD.")},
        {__LINE__, [] { throw Exception("<b>AT&T</b>"); }, QStringLiteral("<b>AT&T</b>.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TFormDriver user;
        ASSERT_TRUE(user.Show());
        TForm1& form = user.form;
        TFailingHandler handler(c.fail);
        // After the window's own handler, which adds a row.
        const QMetaObject::Connection failing = TApplication::Connect(
            form.Button1, &TButton::clicked, &handler, &TFailingHandler::Fail);
        TErrorBoxWatcher closer;
        Click(form.Button1);
        ASSERT_EQ(closer.Count(), 1);
        EXPECT_EQ(closer.Texts()[0], c.shown);
        EXPECT_EQ(user.Table().RowCount(), 4);

        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QObject::disconnect(failing);
        Click(form.Button2);
        Click(form.Button4);
        TypeInto(form.Edit1, QStringLiteral("Струйный"));
        TypeInto(form.Edit2, QStringLiteral("20000"));
        Click(form.Button1);
        Click(form.Button1);
        Click(form.Button1);
        Click(form.Button3);
        EXPECT_EQ(closer.Count(), 1);
        EXPECT_EQ(form.Label5->text(), SampleEntries({kEpsonRow, kSamsungRow}));
    }
}

// A message higher than its room keeps as many whole lines of both its ends as fit, with "…"
// on a line between them: cut between lines, between words, and inside a word only where the
// word is wider than a line, never inside a character. What fits is shown as it is.
TEST(HostileInput, ShowsBothEndsOfAMessageTooLongForTheScreen) {
    const QFont font = TestFont();
    const QFontMetrics metrics(font);
    const int width = 300;
    const auto room = [&](int lines) { return QSize(width, lines * metrics.lineSpacing()); };
    QStringList numbered;
    for (int i = 1; i <= 100; ++i) numbered << QStringLiteral("Строка %1").arg(i);
    const QString words = Repeated(QStringLiteral("Длинное и "), 5000) + QStringLiteral("5501");
    const QString word = u'\'' + Repeated(QStringLiteral("9"), 100000) + kMessageEnd;
    const QString characters = Repeated(QStringLiteral("😀e\u0301"), 30000);
    const struct {
        int line;
        QString message;
        int lines;
        QString head;  // empty where the message is shown whole
        QString tail;
    } cases[] = {
        {__LINE__, QStringLiteral("'x' is not a valid integer value."), 1, {}, {}},
        {__LINE__, numbered.join(u'\n'), 100, {}, {}},
        {__LINE__, numbered.join(u'\n'), 21, numbered.first(10).join(u'\n'),
         numbered.last(10).join(u'\n')},
        {__LINE__, numbered.join(u'\n'), 3, numbered.first(1).join(u'\n'),
         numbered.last(1).join(u'\n')},
        {__LINE__, words, 20, QStringLiteral("Длинное"), QStringLiteral("5501")},
        {__LINE__, word, 30, QStringLiteral("'99"), kMessageEnd},
        {__LINE__, characters, 10, QStringLiteral("😀e\u0301"), QStringLiteral("😀e\u0301")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString shown = TErrorBox::Fitted(c.message, font, room(c.lines));
        if (c.head.isEmpty()) {
            EXPECT_EQ(shown, c.message);
            continue;
        }
        const QStringList ends = shown.split(QStringLiteral("\n…\n"));
        ASSERT_EQ(ends.size(), 2) << shown.toStdString();
        const QString& head = ends[0];
        const QString& tail = ends[1];
        EXPECT_TRUE(head.startsWith(c.head) && c.message.startsWith(head));
        EXPECT_TRUE(tail.endsWith(c.tail) && c.message.endsWith(tail));
        // The cuts fall where the message breaks into lines or words where it has them.
        const QChar afterHead = c.message[head.size()];
        const QChar beforeTail = c.message[c.message.size() - tail.size() - 1];
        if (c.message != word && c.message != characters) {
            EXPECT_TRUE(afterHead.isSpace()) << head.right(20).toStdString();
            EXPECT_TRUE(beforeTail.isSpace()) << tail.left(20).toStdString();
        }
        EXPECT_FALSE(afterHead.isMark() || afterHead.isLowSurrogate());
        EXPECT_FALSE(tail.front().isMark() || tail.front().isLowSurrogate());
        // Wrapped as a label wraps it, the whole text fits its room.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 1 << 20),
                                                   Qt::TextWordWrap | Qt::TextWrapAnywhere, shown);
        EXPECT_LE(wrapped.height(), room(c.lines).height());
        EXPECT_GE(wrapped.height(), room(c.lines - 3).height());
    }
}

}  // namespace
