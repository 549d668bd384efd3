#include "catalog/TableText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "catalog/PrinterRow.h"
#include "catalog/PrinterSearch.h"
#include "catalog/TableRecord.h"
#include "tests/support/SamplePrinters.h"

namespace {

using TRows = std::vector<std::vector<std::string>>;

// The texts of `cells` as the table holds them.
TRows Texts(const TPrinterTable& table, const TCellRange& cells) {
    TRows rows;
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        auto& texts = rows.emplace_back();
        for (int col = cells.firstCol; col <= cells.lastCol; ++col)
            texts.emplace_back(table.Cell(col, row));
    }
    return rows;
}

void Write(TPrinterTable& table, int col, int row, const TRows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table.SetCell(col + static_cast<int>(c), row + static_cast<int>(r), rows[r][c]);
    }
}

// Records what a view would hear of a paste.
struct TRecorder final : TTableObserver {
    std::vector<std::string> events;
    void RowCountAboutToChange(int, int n) noexcept override {
        events.push_back("about " + std::to_string(n));
    }
    void RowCountChanged(int, int n) noexcept override {
        events.push_back("rows " + std::to_string(n));
    }
    void RowsAboutToBeInserted(int, int) noexcept override {}
    void RowsInserted(int, int) noexcept override {}
    void RowsAboutToBeRemoved(int, int) noexcept override {}
    void RowsRemoved(int, int) noexcept override {}
    void CellChanged(int c, int r) noexcept override {
        events.push_back("cell " + std::to_string(c) + "," + std::to_string(r));
    }
    void CellsChanged(const TCellRange& c) noexcept override {
        events.push_back("cells " + std::to_string(c.firstCol) + "," + std::to_string(c.firstRow) +
                         ".." + std::to_string(c.lastCol) + "," + std::to_string(c.lastRow));
    }
    void ColWidthChanged(int) noexcept override {}
};

TEST(TableText, CopiesCellsAsSpreadsheetsQuoteThem) {
    struct TCase {
        int line;
        TRows cells;
        std::string text;
    } const cases[] = {
        {__LINE__, {{"a"}}, "a\n"},
        {__LINE__, {{""}}, "\n"},
        {__LINE__, {{"a", "b"}, {"c", ""}}, "a\tb\nc\t\n"},
        {__LINE__, {{"  spaced  "}}, "  spaced  \n"},
        {__LINE__, {{"tab\there"}}, "\"tab\there\"\n"},
        {__LINE__, {{"two\nlines"}}, "\"two\nlines\"\n"},
        {__LINE__, {{"cr\rhere"}}, "\"cr\rhere\"\n"},
        {__LINE__, {{"say \"hi\""}}, "\"say \"\"hi\"\"\"\n"},
        {__LINE__, {{"\""}}, "\"\"\"\"\n"},
        {__LINE__,
         {{"Принтер «Лазерный» 🖨"}},
         "Принтер «Лазерный» 🖨\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        TPrinterTable table;
        Write(table, 2, 4, c.cells);
        const TCellRange cells{2, 4, 2 + static_cast<int>(c.cells[0].size()) - 1,
                               4 + static_cast<int>(c.cells.size()) - 1};
        EXPECT_EQ(CellsAsText(table, cells), c.text);
    }
}

TEST(TableText, ReadsWhatSpreadsheetsAndEditorsWrite) {
    struct TCase {
        int line;
        std::string text;
        TRows cells;
    } const cases[] = {
        {__LINE__, "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {__LINE__, "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
        {__LINE__, "a\rb", {{"a"}, {"b"}}},
        {__LINE__, "no line feed", {{"no line feed"}}},
        {__LINE__, "\n", {{""}}},
        {__LINE__, "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {__LINE__, "a\t\n", {{"a", ""}}},
        {__LINE__, "\"x\ty\"\tz", {{"x\ty", "z"}}},
        {__LINE__, "\"line\r\nbreak\"\n", {{"line\r\nbreak"}}},
        {__LINE__, "\"a \"\"b\"\"\"", {{"a \"b\""}}},
        {__LINE__, "\"x\ty\" after\tz", {{"x\ty after", "z"}}},
        {__LINE__, "\"never closed\tx", {{"\"never closed", "x"}}},
        {__LINE__, "in\"side\t", {{"in\"side", ""}}},
        // Quotes that enclose nothing needing them are the cell's, as spreadsheets write it.
        {__LINE__, "\"abc\"\t\"quoted\" text\n", {{"\"abc\"", "\"quoted\" text"}}},
        {__LINE__, "\"\"", {{"\"\""}}},
        {__LINE__, "\"a\"\"b\"", {{"a\"b"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        TPrinterTable table;
        const TCellRange pasted = PasteText(table, 1, 1, c.text);
        std::size_t width = 0;
        for (const auto& row : c.cells) width = std::max(width, row.size());
        EXPECT_EQ(pasted,
                  (TCellRange{1, 1, static_cast<int>(width), static_cast<int>(c.cells.size())}));
        for (std::size_t r = 0; r < c.cells.size(); ++r) {
            for (std::size_t col = 0; col < c.cells[r].size(); ++col) {
                EXPECT_EQ(table.Cell(1 + static_cast<int>(col), 1 + static_cast<int>(r)),
                          c.cells[r][col])
                    << "row " << r << ", column " << col;
            }
        }
    }
}

TEST(TableText, CopiedCellsPasteBackByteForByte) {
    const TRows cells = {
        {"Принтер HP LaserJet Pro P1102S", "HP", "Лазерный", "18", "5599", "3"},
        {"\"", "\"\"", "\t", "\n", "\r\n", " "},
        {"", "\"starts", "ends\"", "mid\"dle", "a\tb\"c\nd\re", "😀\x01\x7f"},
        {"", "", "", "", "", ""},
    };
    TPrinterTable source;
    Write(source, 0, 1, cells);
    const TCellRange all{0, 1, 5, 4};
    const std::string text = CellsAsText(source, all);
    TPrinterTable target;
    const TCellRange pasted = PasteText(target, 0, 7, text);
    EXPECT_EQ(pasted, (TCellRange{0, 7, 5, 10}));
    EXPECT_EQ(Texts(target, pasted), cells);
    EXPECT_EQ(CellsAsText(target, pasted), text);
}

TEST(TableText, RowsAPasteAddsHoldOnlyWhatWasPasted) {
    TPrinterTable table;
    table.SetCell(kNameCol, 3, "hidden before");
    table.SetCell(kQuantityCol, 4, "hidden right of the paste");
    table.SetCell(kNameCol, 9, "hidden further down");
    TRecorder recorder;
    table.SetObserver(&recorder);
    const TCellRange pasted = PasteText(table, kTypeCol, 2, "a\tb\nc\td\ne\tf\n");
    table.SetObserver(nullptr);
    EXPECT_EQ(pasted, (TCellRange{kTypeCol, 2, kSpeedCol, 4}));
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(Texts(table, pasted), (TRows{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
    EXPECT_EQ(table.Cell(kNameCol, 3), "");
    EXPECT_EQ(table.Cell(kQuantityCol, 4), "");
    EXPECT_EQ(table.Cell(kNameCol, 9), "hidden further down");
    // The rows, then every cell written at once: the pasted ones and the row emptied beside them.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"about 5", "rows 5", "cells 0,2..5,4"}));
}

TEST(TableText, ShortRowsLeaveTheRestAsItWas) {
    TPrinterTable table;
    FillTable(table);
    const TCellRange pasted = PasteText(table, 0, 1, "x\ty\tz\nw\n");
    EXPECT_EQ(pasted, (TCellRange{0, 1, 2, 2}));
    EXPECT_EQ(table.Cell(0, 2), "w");
    EXPECT_EQ(table.Cell(1, 2), "RICOH");
    EXPECT_EQ(table.RowCount(), 3);
}

TEST(TableText, NumbersPastedAreSearchedAsNumbers) {
    TPrinterTable table;
    table.SetRowCount(2);
    PasteText(table, 0, 1, "P\tM\tЛазерный\t10\t100\t1\n");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "100"), Entry(1, "P", "M", "10", "100"));
    EXPECT_EQ(FindPrinters(table, "Лазерный", "99"), "");
    // Pasted over, the numbers are read again: a price in hexadecimal, a quantity of none.
    PasteText(table, kPriceCol, 1, "$32\t0\n");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "100"), "");
    PasteText(table, kQuantityCol, 1, "2\n");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "50"), Entry(1, "P", "M", "10", "50"));
    PasteText(table, kSpeedCol, 1, "fast\n");
    EXPECT_THROW(FindPrinters(table, "Лазерный", "50"), EConvertError);
}

TEST(TableText, TooWideABlockIsRefusedWhole) {
    struct TCase {
        int line;
        int col;
        std::string text;
        std::string message;
    } const cases[] = {
        {__LINE__, 0, "1\t2\t3\t4\t5\t6\t7\n",
         "Вставляемый блок шире таблицы: его строка 1 не помещается в 6 столбцов от текущего "
         "столбца до последнего. Ничего не вставлено."},
        // The rows before the too-wide one were written as they were read, and are undone.
        {__LINE__, 4, "a\nb\nc\td\te\n",
         "Вставляемый блок шире таблицы: его строка 3 не помещается в 2 столбца от текущего "
         "столбца до последнего. Ничего не вставлено."},
        {__LINE__, 5, "a\t\n",
         "Вставляемый блок шире таблицы: его строка 1 не помещается в 1 столбец от текущего "
         "столбца до последнего. Ничего не вставлено."},
        // Rows written over the samples and after them, at the end of their block, undone.
        {__LINE__, 0, "a\nb\nc\nd\ne\nf\ng\n1\t2\t3\t4\t5\t6\t7\n",
         "Вставляемый блок шире таблицы: его строка 8 не помещается в 6 столбцов от текущего "
         "столбца до последнего. Ничего не вставлено."},
        // Refused at its first row, whatever follows.
        {__LINE__, 0, std::string(100'000, '\t') + "\"never closed",
         "Вставляемый блок шире таблицы: его строка 1 не помещается в 6 столбцов от текущего "
         "столбца до последнего. Ничего не вставлено."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        TPrinterTable table;
        FillTable(table);
        TRecorder recorder;
        table.SetObserver(&recorder);
        try {
            PasteText(table, c.col, 1, c.text);
            ADD_FAILURE() << "no EPasteError";
        } catch (const EPasteError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        table.SetObserver(nullptr);
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_EQ(table.RowCount(), 3);
        for (int row = 1; row <= kSampleRowCount; ++row) {
            for (int col = 0; col < kPrinterColumnCount; ++col)
                EXPECT_EQ(table.Cell(col, row), SamplePrinter(row)[col]);
        }
        for (int row = kSampleRowCount + 1; row <= 8; ++row) EXPECT_EQ(table.Cell(0, row), "");
        // The block goes on as before.
        PasteText(table, 0, 6, "f\ng\n");
        EXPECT_EQ(table.Cell(0, 7), "g");
        EXPECT_EQ(table.Cell(0, 5), SamplePrinter(5)[0]);
    }
}

// The watch over a text arriving in pieces refuses only what PasteText refuses, with the same
// message, wherever the pieces are cut; without a double quote it refuses every too-wide row,
// and from the first quote on it leaves the text to PasteText.
TEST(TableText, ArrivingTextRefusesTooWideRowsAsPasteTextDoes) {
    std::mt19937 random(7);
    const std::string alphabet = "a\t\t\n\r\"";
    for (int round = 0; round < 20'000; ++round) {
        std::string text(random() % 24, 'a');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        const int col = static_cast<int>(random() % kPrinterColumnCount);
        SCOPED_TRACE(testing::Message()
                     << "col " << col << ", text " << testing::PrintToString(text));

        std::string pasteMessage;
        try {
            TPrinterTable table;
            PasteText(table, col, 1, text);
        } catch (const EPasteError& e) {
            pasteMessage = e.Message();
        }
        std::string watchMessage;
        try {
            TArrivingText watch(kPrinterColumnCount - col);
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t length = std::min<std::size_t>(random() % 5, text.size() - at);
                watch.Add(std::string_view(text).substr(at, length));
                at += length;
            }
        } catch (const EPasteError& e) {
            watchMessage = e.Message();
        }
        if (!watchMessage.empty() || text.find('"') == std::string::npos) {
            EXPECT_EQ(watchMessage, pasteMessage);
        }
    }
}

TEST(TableText, TooWideMessageNamesColumnsInRussian) {
    EXPECT_NE(TooWideMessage(1, 21).find("в 21 столбец "), std::string::npos);
    EXPECT_NE(TooWideMessage(1, 12).find("в 12 столбцов "), std::string::npos);
    EXPECT_NE(TooWideMessage(1, 104).find("в 104 столбца "), std::string::npos);
}

// A paste refused after it wrote rows leaves nothing to take back: the record forgets them.
TEST(TableText, ARefusedPasteLeavesNothingInTheRecord) {
    TPrinterTable table;
    FillTable(table);
    TTableRecord record;
    {
        const TPrinterTable::TRecording recording(table, record);
        EXPECT_THROW(PasteText(table, 0, 2, "a\nb\nc\td\te\tf\tg\th\ti\n"), EPasteError);
    }
    EXPECT_TRUE(record.Empty());
    EXPECT_EQ(table.Cell(kNameCol, 2), SamplePrinter(2)[kNameCol]);
}

// What a paste would keep is counted as it goes; past the limit it is refused and undone.
TEST(TableText, APasteLargerThanTheMemoryLimitIsRefused) {
    const std::string text = "Принтер\tHP\tЛазерный\t18\t5599\t3\n";
    const std::size_t rowBytes = text.size() - 6 + kRowCost;  // its cells and the row's cost
    std::string rows;
    for (int i = 0; i < 1000; ++i) rows += text;
    TPrinterTable table;
    FillTable(table);
    TRecorder recorder;
    table.SetObserver(&recorder);
    try {
        PasteText(table, 0, 2, rows, 999 * rowBytes);
        ADD_FAILURE() << "no EPasteError";
    } catch (const EPasteError& e) {
        EXPECT_EQ(e.Message(), TooLargeMessage());
    }
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(kNameCol, 2), SamplePrinter(2)[kNameCol]);
    EXPECT_EQ(table.Cell(kNameCol, 6), "");
    EXPECT_EQ(PasteText(table, 0, 2, rows, 1000 * rowBytes), (TCellRange{0, 2, 5, 1001}));
    table.SetObserver(nullptr);
}

#if defined(__linux__)
// Pastes a 64 MB text, many times what the address space left allows once it is read into rows,
// into the sample table; ends the process with 0 when the paste ran out of memory and the table
// is as it was.
[[noreturn]] void PasteUnderAnAddressSpaceLimit() {
    TPrinterTable table;
    FillTable(table);
    std::string text;
    for (int i = 0; text.size() < (64u << 20); ++i)
        text += "Принтер " + std::to_string(i) + "\tHP\tЛазерный\t18\t5599\t3\n";
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    const rlim_t mapped = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{mapped + (16u << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    bool outOfMemory = false;
    try {
        PasteText(table, 0, 1, text);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &none);
    bool same = table.RowCount() == 3 && table.Cell(kNameCol, 6).empty();
    for (int row = 1; row <= kSampleRowCount; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col)
            same = same && table.Cell(col, row) == SamplePrinter(row)[col];
    }
    std::_Exit(outOfMemory && same ? 0 : 1);
}
#endif

// Running out of memory in the middle of a paste leaves the table as it was; the paste runs in
// a child process with its address space limited.
TEST(TableTextDeathTest, APasteThatRunsOutOfMemoryLeavesTheTableAsItWas) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map more address space than a limit can leave";
#elif !defined(__linux__)
    GTEST_SKIP() << "the limit is Linux's RLIMIT_AS";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PasteUnderAnAddressSpaceLimit(), ::testing::ExitedWithCode(0), "");
#endif
}

// A hostile clipboard full of quotes is read in one pass. At 32 MB a reader that searched the
// rest of the text again for each quote would take hours; CTest's timeout stops it.
TEST(TableText, QuotesThatNeverCloseAreReadInOnePass) {
    constexpr std::size_t kSize = std::size_t{32} << 20;
    std::array<std::string_view, kPrinterColumnCount> cells;
    {
        // The first row's quote never closes; every later row begins with a quote whose partner
        // follows it at once.
        std::string text = "\"x";
        while (text.size() < kSize) text += "\n\"\"y";
        TTextRows reader(text);
        ASSERT_EQ(reader.Next(cells), 1u);
        EXPECT_EQ(cells[0], "\"x");
        std::size_t rows = 1;
        for (std::size_t count; (count = reader.Next(cells)) != 0; ++rows) {
            if (count != 1 || cells[0] != "\"\"y") FAIL() << "row " << rows << ": " << cells[0];
        }
        EXPECT_EQ(rows, (text.size() - 2) / 4 + 1);
    }
    {
        // Quotes, separators and letters at random: the reader reaches the end.
        std::minstd_rand random(22);
        constexpr char kBytes[] = {'"', '"', '"', '\t', '\n', '\r', 'a'};
        std::string text(kSize, ' ');
        for (char& c : text) c = kBytes[random() % sizeof kBytes];
        std::array<std::string_view, 64> wide;
        TTextRows reader(text);
        std::size_t read = 0;
        for (std::size_t count; (count = reader.Next(wide)) != 0;) {
            ASSERT_LE(count, wide.size());
            for (std::size_t i = 0; i < count; ++i) read += wide[i].size() + 1;
        }
        EXPECT_GT(read, 0u);
    }
}

TEST(TableText, EmptyTextPastesNothing) {
    TPrinterTable table;
    TRecorder recorder;
    table.SetObserver(&recorder);
    EXPECT_TRUE(PasteText(table, 0, 1, "").Empty());
    table.SetObserver(nullptr);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(TableText, HtmlHoldsOneTableOfEscapedCells) {
    TPrinterTable table;
    Write(table, 0, 1, {{"a<b>&\"c\"", "x\ny"}, {"Лазерный", ""}});
    const std::string html = TableTextAsHtml(CellsAsText(table, TCellRange{0, 1, 1, 2}));
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(html.find("<meta name=\"generator\" content=\"printer-catalog\">"),
              std::string::npos);
    EXPECT_NE(html.find("td { mso-number-format: \"\\@\"; white-space: pre; }"), std::string::npos);
    EXPECT_NE(
        html.find("<table>\n"
                  "<tr><td sdnum=\"1049;0;@\">a&lt;b&gt;&amp;&quot;c&quot;</td>"
                  "<td sdnum=\"1049;0;@\">x<br>y</td></tr>\n"
                  "<tr><td sdnum=\"1049;0;@\">Лазерный</td><td sdnum=\"1049;0;@\"></td></tr>\n"
                  "</table>"),
        std::string::npos)
        << html;
}

TEST(TableText, BadPlacesAreRefused) {
    TPrinterTable table;
    EXPECT_THROW(PasteText(table, 6, 1, "a"), std::out_of_range);
    EXPECT_THROW(PasteText(table, -1, 1, "a"), std::out_of_range);
    EXPECT_THROW(PasteText(table, 0, 0, "a"), std::out_of_range);
    EXPECT_THROW(CellsAsText(table, TCellRange{0, 1, 6, 1}), std::out_of_range);
}

}  // namespace
