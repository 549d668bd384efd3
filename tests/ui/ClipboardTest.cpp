// The table's clipboard keys, pressed in the shown window as a user presses them, and what the
// clipboard and the table hold afterwards.
#include "ui/GridClipboard.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/TableText.h"
#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/FormDriver.h"
#include "ui/HtmlTable.h"

namespace {

struct TKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct TCellText {
    int row;
    int col;
    std::string text;
};

constexpr TKey kCopy{Qt::Key_C, Qt::ControlModifier};
constexpr TKey kCut{Qt::Key_X, Qt::ControlModifier};
constexpr TKey kPaste{Qt::Key_V, Qt::ControlModifier};
constexpr TKey kDelete{Qt::Key_Delete};
constexpr TKey kSelectAll{Qt::Key_A, Qt::ControlModifier};
constexpr TKey kDown{Qt::Key_Down, Qt::ShiftModifier};
constexpr TKey kRight{Qt::Key_Right, Qt::ShiftModifier};

QString ClipboardText() {
    return QGuiApplication::clipboard()->text();
}

// How often each format of the clipboard was read.
using TReads = std::map<QString, int>;

// Clipboard data that counts its reads into `reads`, which it shares: the clipboard keeps it
// until it is replaced.
class TCountedMimeData : public QMimeData {
public:
    explicit TCountedMimeData(std::shared_ptr<TReads> reads) : reads_(std::move(reads)) {}

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        ++(*reads_)[format];
        return QMimeData::retrieveData(format, type);
    }

private:
    std::shared_ptr<TReads> reads_;
};

class ClipboardTest : public ::testing::Test, protected TFormDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(Show());
        Click(form.Button4);
        GoTo(1, 0);
    }

    // The cell keys reach the grid itself: no editor is open and none opened.
    void ExpectNoEditor() {
        EXPECT_FALSE(EditorOpen(*form.StringGrid1));
        // After an error box the window may take a moment to get the keyboard back.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::focusWidget() == form.StringGrid1; }));
    }

    // Makes (row, col) the current cell with nothing else selected, the table in the focus.
    void GoTo(int row, int col) {
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentIndex(CellIndex(*form.StringGrid1, row, col));
    }

    // Each cell reads as given.
    void ExpectCells(const std::vector<TCellText>& cells) {
        for (const TCellText& cell : cells) {
            EXPECT_EQ(Table().Cell(cell.col, cell.row), cell.text)
                << "row " << cell.row << ", column " << cell.col;
        }
    }

    // Puts on the clipboard what `fill` sets, opens the editor on (row, col), its text all
    // selected as F2 selects it, and presses Ctrl+V in it. The clipboard is read once: no
    // format of it twice (on X11 each read is a whole transfer).
    void PasteIntoJustOpenedEditor(int row, int col, const std::function<void(QMimeData&)>& fill) {
        const std::shared_ptr<const TReads> reads = CountedClipboard(fill);
        GoTo(row, col);
        Press(Qt::Key_F2);
        ASSERT_TRUE(EditorOpen(*form.StringGrid1));
        Press(Qt::Key_V, Qt::ControlModifier);
        ExpectReadOnce(*reads);
    }

    // Puts on the clipboard what `fill` sets; its reads from now on.
    static std::shared_ptr<const TReads> CountedClipboard(
        const std::function<void(QMimeData&)>& fill) {
        const auto reads = std::make_shared<TReads>();
        auto* data = new TCountedMimeData(reads);
        fill(*data);
        QGuiApplication::clipboard()->setMimeData(data);
        reads->clear();
        return reads;
    }

    static void ExpectReadOnce(const TReads& reads) {
        EXPECT_FALSE(reads.empty());
        for (const auto& [format, count] : reads) {
            EXPECT_EQ(count, 1) << format.toStdString();
        }
    }
};

TEST_F(ClipboardTest, KeysCopyCutPasteAndEmptyTheCells) {
    const std::string hpName(SamplePrinter(kHpRow)[kNameCol]);
    struct TCase {
        int line;
        int row, col;             // the cell clicked first
        std::vector<TKey> keys;   // then these keys, in order
        QString clipboardBefore;  // what the clipboard held before, for a paste
        std::optional<QString> clipboardAfter;
        std::vector<TCellText> cells;  // cells that must read so afterwards
        int rowCount;
        QString box;  // the error box's text, if one comes up
    } const cases[] = {
        {__LINE__, 1, 1, {kCopy}, {}, "HP\n", {{1, 1, "HP"}}, 3, {}},
        {__LINE__,
         1,
         1,
         {kRight, kDown, kCopy},
         {},
         "HP\tЛазерный\nRICOH\tЛазерный\n",
         {{1, 1, "HP"}},
         3,
         {}},
        // The selection stretched upwards and to the left copies the same rectangle.
        {__LINE__,
         2,
         2,
         {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Up, Qt::ShiftModifier}, kCopy},
         {},
         "HP\tЛазерный\nRICOH\tЛазерный\n",
         {},
         3,
         {}},
        {__LINE__,
         1,
         3,
         {kRight, kRight, kCut},
         {},
         "18\t5599\t3\n",
         {{1, 3, ""}, {1, 4, ""}, {1, 5, ""}, {1, 2, "Лазерный"}},
         3,
         {}},
        {__LINE__,
         1,
         0,
         {kDown, kDelete},
         "untouched",
         "untouched",
         {{1, 0, ""}, {2, 0, ""}, {1, 1, "HP"}},
         3,
         {}},
        {__LINE__,
         2,
         4,
         {kPaste},
         "1\t2\n3\t4\n",
         std::nullopt,
         {{2, 4, "1"},
          {2, 5, "2"},
          {3, 4, "3"},
          {3, 5, "4"},
          {3, 0, ""},
          {2, 0, "Принтер RICOH SP 100"}},
         4,
         {}},
        // Past the end: rows are added, holding only what was pasted; the samples kept out of
        // view there are gone from their other cells.
        {__LINE__,
         2,
         0,
         {kPaste},
         "a\r\nb\r\nc\r\nd\r\n",
         std::nullopt,
         {{2, 0, "a"}, {5, 0, "d"}, {5, 1, ""}},
         6,
         {}},
        // A selection pastes at its top left.
        {__LINE__,
         2,
         1,
         {{Qt::Key_Up, Qt::ShiftModifier}, kPaste},
         "x",
         std::nullopt,
         {{1, 1, "x"}, {2, 1, "RICOH"}},
         3,
         {}},
        {__LINE__,
         1,
         4,
         {kPaste},
         "1\t2\t3\n",
         std::nullopt,
         {{1, 4, "5599"}, {1, 5, "3"}},
         3,
         QString::fromStdString(TooWideMessage(1, 2))},
        {__LINE__, 1, 0, {kPaste}, "", "", {{1, 0, hpName}}, 3, {}},
        // Ctrl+D, which the platform's Delete binding holds, empties nothing.
        {__LINE__,
         1,
         0,
         {{Qt::Key_D, Qt::ControlModifier}},
         "untouched",
         "untouched",
         {{1, 0, hpName}},
         3,
         {}},
        {__LINE__,
         1,
         0,
         {kSelectAll, kCopy},
         {},
         "Принтер HP LaserJet Pro P1102S\tHP\tЛазерный\t18\t5599\t3\n"
         "Принтер RICOH SP 100\tRICOH\tЛазерный\t13\t2999\t1\n",
         {},
         3,
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        FillTable(Table());
        while (Table().RowCount() > 3) DeleteRow(Table());
        GoTo(c.row, c.col);
        QGuiApplication::clipboard()->setText(c.clipboardBefore);
        TErrorBoxWatcher user;
        for (const TKey& key : c.keys) {
            Press(key.key, key.modifiers);
            ExpectNoEditor();
        }
        if (c.clipboardAfter) {
            EXPECT_EQ(ClipboardText(), *c.clipboardAfter);
        }
        ExpectCells(c.cells);
        EXPECT_EQ(Table().RowCount(), c.rowCount);
        EXPECT_EQ(user.Count(), c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(user.Last().text, c.box);
        }
    }
}

TEST_F(ClipboardTest, CopiesAnHtmlTableBesideTheText) {
    Table().SetCell(kNameCol, 1, "<b>&</b>");
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasHtml());
    EXPECT_TRUE(
        data->html().contains(u"<table>\n<tr><td sdnum=\"1049;0;@\">&lt;b&gt;&amp;&lt;/b&gt;</td>"
                              u"<td sdnum=\"1049;0;@\">HP</td></tr>\n</table>"))
        << data->html().toStdString();
}

TEST_F(ClipboardTest, CellsCopiedPasteBackByteForByte) {
    const std::string texts[] = {
        "tab\there",      "two\nlines", "cr\rlf\r\n", "\"quoted\"", "say \"\"",   "\"",
        "  spaces  ",     "",           "Лазерный",   "😀 emoji",    "trailing\"", "a\t\"b\nc",
        "\"\t\"\n\"\"\"", "<td>&amp;",  "x",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Table().SetCell(kTypeCol, 1, text);
        Table().SetCell(kSpeedCol, 1, text + "+");
        GoTo(1, kTypeCol);
        Press(Qt::Key_Right, Qt::ShiftModifier);
        Press(Qt::Key_C, Qt::ControlModifier);
        GoTo(2, kNameCol);
        Press(Qt::Key_V, Qt::ControlModifier);
        ExpectNoEditor();
        EXPECT_EQ(Table().Cell(kNameCol, 2), text);
        EXPECT_EQ(Table().Cell(kMakerCol, 2), text + "+");
        EXPECT_EQ(Table().RowCount(), 3);
    }
}

// Another program's HTML table is pasted cell by cell, its plain text left aside: the cells hold
// what the program's cells hold, quotes, entities, line breaks and all. Our own HTML is not read:
// our text holds the same cells.
TEST_F(ClipboardTest, AnotherProgramsHtmlTablePastesItsCellsExactly) {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("abc\tx\n"));  // what a spreadsheet's plain text would lose
    data->setHtml(QStringLiteral(
        "<html><body><table><tr><td>\"abc\"</td><td>007</td><td>a &amp; b &lt;c&gt;</td></tr>"
        "<tr><td>line1<br>line2</td><td></td><td>=1+2</td></tr></table></body></html>"));
    QGuiApplication::clipboard()->setMimeData(data);
    GoTo(1, kMakerCol);
    Press(Qt::Key_V, Qt::ControlModifier);
    ExpectNoEditor();
    ExpectCells({{1, kMakerCol, "\"abc\""},
                 {1, kTypeCol, "007"},
                 {1, kSpeedCol, "a & b <c>"},
                 {2, kMakerCol, "line1\nline2"},
                 {2, kTypeCol, ""},
                 {2, kSpeedCol, "=1+2"}});

    // Our HTML, from another of our windows, is left to its text.
    auto* ours = new QMimeData;
    ours->setText(QStringLiteral("  kept  \n"));
    ours->setHtml(QString::fromStdString(TableTextAsHtml("other\n")));
    QGuiApplication::clipboard()->setMimeData(ours);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Table().Cell(kMakerCol, 1), "  kept  ");
}

// A cell's spaces: LibreOffice Calc writes each cell verbatim inside its <td> (this is its
// `soffice --convert-to html` of a row, trimmed), so its spaces and tab are the cell's; a word
// processor indents its cells' markup, Writer too, and that whitespace folds away.
TEST(HtmlTable, KeepsCalcsSpacesAndFoldsAWordProcessorsIndents) {
    const QString calc = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n\t\n\t<meta http-equiv=\"content-type\" "
        "content=\"text/html; charset=utf-8\"/>\n\t<title></title>\n\t<meta name=\"generator\" "
        "content=\"LibreOffice 7.4.7.2 (Linux)\"/>\n</head>\n\n<body>\n"
        "<table cellspacing=\"0\" border=\"0\">\n\t<colgroup width=\"49\"></colgroup>\n\t<tr>\n"
        "\t\t<td height=\"17\" align=\"left\">  lead</td>\n"
        "\t\t<td align=\"left\">a\tb</td>\n"
        "\t\t<td align=\"left\">line1<br>line2</td>\n"
        "\t\t<td align=\"left\">&quot;abc&quot;</td>\n"
        "\t\t<td align=\"left\" sdnum=\"1033;0;@\">007</td>\n"
        "\t</tr>\n</table>\n</body>\n\n</html>\n");
    const std::vector<std::vector<std::string>> calcCells = {
        {"  lead", "a\tb", "line1\nline2", "\"abc\"", "007"}};
    EXPECT_EQ(HtmlTableCells(calc), calcCells);

    const std::vector<std::vector<std::string>> folded = {{"one", "two words"}};
    const QString wordProcessor = QStringLiteral(
        "<html><body><table>\n\t<tr>\n\t<td>\n\t\t<p>one</p>\n\t</td>\n"
        "\t<td>\n\t\t<p>two \t words</p>\n\t</td>\n\t</tr>\n</table></body></html>");
    EXPECT_EQ(HtmlTableCells(wordProcessor), folded);
    // LibreOffice Writer names the same generator as Calc but writes its cells as paragraphs.
    const QString writer = QStringLiteral(
        "<html><head><meta name=\"generator\" content=\"LibreOffice 7.4.7.2 (Linux)\"/></head>"
        "<body><table>\n\t<tr valign=\"top\">\n\t\t<td width=\"50%\"><p>one</p>\n\t\t</td>\n"
        "\t\t<td width=\"50%\"><p>two \t words</p>\n\t\t</td>\n\t</tr>\n</table></body></html>");
    EXPECT_EQ(HtmlTableCells(writer), folded);
}

TEST_F(ClipboardTest, KeysInTheEditorStayTheEditors) {
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb"));
    Press(Qt::Key_End);
    Press(Qt::Key_X);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    // Typed in: the line edit's paste, the whole text into the one cell, the next cell untouched.
    EXPECT_EQ(Table().Cell(kNameCol, 1), "a\tb");
    EXPECT_EQ(Table().Cell(kMakerCol, 1), "HP");
}

// Cells pasted into an editor just opened, its text all selected, go into the cells as the grid
// pastes them; a text without a tab or a line break stays the editor's.
TEST_F(ClipboardTest, ABlockPastedIntoAJustOpenedEditorGoesIntoTheCells) {
    ASSERT_NO_FATAL_FAILURE(PasteIntoJustOpenedEditor(
        1, kNameCol, [](QMimeData& data) { data.setText(QStringLiteral("one")); }));
    EXPECT_TRUE(EditorOpen(*form.StringGrid1));
    EXPECT_EQ(Table().Cell(kNameCol, 1), "one");
    Press(Qt::Key_Return);

    ASSERT_NO_FATAL_FAILURE(PasteIntoJustOpenedEditor(
        1, kMakerCol, [](QMimeData& data) { data.setText(QStringLiteral("a\tb\nc\td\n")); }));
    ExpectNoEditor();
    ExpectCells({{1, kMakerCol, "a"}, {1, kTypeCol, "b"}, {2, kMakerCol, "c"}, {2, kTypeCol, "d"}});

    // An HTML table with no plain text beside it (as `xclip -t text/html` offers one) is cells
    // too: the editor's own paste of it would find no text and only empty its cell.
    ASSERT_NO_FATAL_FAILURE(PasteIntoJustOpenedEditor(1, kSpeedCol, [](QMimeData& data) {
        data.setHtml(QStringLiteral("<table><tr><td>e</td><td>f</td></tr></table>"));
    }));
    ExpectNoEditor();
    ExpectCells({{1, kSpeedCol, "e"}, {1, kSpeedCol + 1, "f"}});

    // A block too wide for the cells from the editor's on is refused once, with the grid's box.
    TErrorBoxWatcher user;
    ASSERT_NO_FATAL_FAILURE(PasteIntoJustOpenedEditor(
        1, kSpeedCol + 1, [](QMimeData& data) { data.setText(QStringLiteral("1\t2\t3\n")); }));
    ExpectNoEditor();
    ExpectCells({{1, kSpeedCol + 1, "f"}, {1, kSpeedCol + 2, "3"}});
    ASSERT_EQ(user.Count(), 1);
    EXPECT_EQ(user.Last().text, QString::fromStdString(TooWideMessage(1, 2)));
}

// Ctrl+V in the search fields and in a cell editor with a change typed is the field's own paste,
// as QLineEdit has it: the text at the cursor or over the selection, an empty clipboard taking
// only the selection away, Ctrl+Z undoing it; the clipboard read once.
TEST_F(ClipboardTest, CtrlVInAFieldInsertsTheTextAsALineEditDoes) {
    const QString name = QString::fromUtf8(SamplePrinter(kHpRow)[kNameCol].data());
    struct TCase {
        int line;
        QLineEdit* field;  // none: the cell editor of row 1's name, "x" typed at its end
        QString text;
        int selectionStart, selectionLength;  // a length of 0: the cursor there
        QString clipboard;
        QString after;
    } const cases[] = {
        {__LINE__, form.Edit1, "abc", 1, 0, "XY", "aXYbc"},
        {__LINE__, form.Edit2, "abc", 1, 1, "", "ac"},
        {__LINE__, form.Edit1, "abc", 0, 3, "a\tb\nc", "a\tb\nc"},
        {__LINE__, nullptr, name + "x", 0, 0, "Лазерный", "Лазерный" + name + "x"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        QLineEdit* field = c.field;
        if (field != nullptr) {
            Click(field);
            field->setText(c.text);
        } else {
            GoTo(1, kNameCol);
            Press(Qt::Key_F2);
            Press(Qt::Key_End);
            Type(QStringLiteral("x"));
            field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(field, nullptr);
            ASSERT_EQ(field->text(), c.text);
        }
        field->setSelection(c.selectionStart, c.selectionLength);
        const std::shared_ptr<const TReads> reads =
            CountedClipboard([&](QMimeData& data) { data.setText(c.clipboard); });
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), c.after);
        ExpectReadOnce(*reads);
        if (c.field == nullptr) {
            EXPECT_EQ(Table().Cell(kNameCol, 1), c.after.toStdString());
            Press(Qt::Key_Return);
            continue;
        }
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), c.text);
    }
}

TEST_F(ClipboardTest, APasteIsSelectedAndToldOnce) {
    QAbstractItemModelTester tester(form.StringGrid1->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy pasted(&form.StringGrid1->Clipboard(), &TGridClipboard::Pasted);
    QSignalSpy changed(form.StringGrid1->model(), &QAbstractItemModel::dataChanged);
    GoTo(2, kMakerCol);
    Paste(QStringLiteral("1\t2\n3\t4\n5\t6\n"));
    ASSERT_EQ(pasted.count(), 1);
    EXPECT_EQ(pasted.first().first().value<TCellRange>(), (TCellRange{kMakerCol, 2, kTypeCol, 4}));
    EXPECT_EQ(changed.count(), 1);
    const QModelIndexList selected = form.StringGrid1->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 6);
    EXPECT_EQ(CurrentCell(*form.StringGrid1), std::pair(2, kMakerCol));
}

// The pointer is busy while a large paste or copy runs, and back to normal afterwards.
TEST_F(ClipboardTest, ShowsTheBusyPointerWhileALargePasteOrCopyRuns) {
    std::optional<Qt::CursorShape> duringPaste;
    std::optional<Qt::CursorShape> duringCopy;
    const auto shape = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
    };
    QObject::connect(form.StringGrid1->model(), &QAbstractItemModel::dataChanged, form.StringGrid1,
                     [&] { duringPaste = shape(); });
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, form.StringGrid1,
                     [&] { duringCopy = shape(); });
    std::string rows;
    for (int i = 0; i < 20'000; ++i) rows += "a\tb\tc\t1\t2\t3\n";
    GoTo(1, 0);
    QGuiApplication::clipboard()->setText(QString::fromStdString(rows));
    duringCopy.reset();
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(duringPaste, Qt::WaitCursor);
    EXPECT_EQ(Table().RowCount(), 20'001);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(duringCopy, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A small one leaves the pointer alone.
    GoTo(1, 0);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(duringCopy, Qt::ArrowCursor);
}

}  // namespace
