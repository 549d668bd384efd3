#include "catalog/TableText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "catalog/PrinterRow.h"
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
    void RowCountAboutToChange(int, int n) override {
        events.push_back("about " + std::to_string(n));
    }
    void RowCountChanged(int, int n) override { events.push_back("rows " + std::to_string(n)); }
    void RowsAboutToBeInserted(int, int) override {}
    void RowsInserted(int, int) override {}
    void RowsAboutToBeRemoved(int, int) override {}
    void RowsRemoved(int, int) override {}
    void CellChanged(int c, int r) override {
        events.push_back("cell " + std::to_string(c) + "," + std::to_string(r));
    }
    void CellsChanged(const TCellRange& c) override {
        events.push_back("cells " + std::to_string(c.firstCol) + "," + std::to_string(c.firstRow) +
                         ".." + std::to_string(c.lastCol) + "," + std::to_string(c.lastRow));
    }
    void ColWidthChanged(int) override {}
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
        {__LINE__, "\"quoted\" after\tx", {{"quoted after", "x"}}},
        {__LINE__, "\"never closed\tx", {{"\"never closed", "x"}}},
        {__LINE__, "in\"side\t", {{"in\"side", ""}}},
        {__LINE__, "\"\"", {{""}}},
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
    table.SetCell(kNameCol, 9, "hidden further down");
    TRecorder recorder;
    table.SetObserver(&recorder);
    const TCellRange pasted = PasteText(table, kTypeCol, 2, "a\tb\nc\td\ne\tf\n");
    table.SetObserver(nullptr);
    EXPECT_EQ(pasted, (TCellRange{kTypeCol, 2, kSpeedCol, 4}));
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(Texts(table, pasted), (TRows{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
    EXPECT_EQ(table.Cell(kNameCol, 3), "");
    EXPECT_EQ(table.Cell(kNameCol, 9), "hidden further down");
    // The emptied row, still out of view, then the rows, then every pasted cell at once.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"cells 0,3..5,3", "about 5", "rows 5", "cells 2,2..3,4"}));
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
    PasteText(table, 0, 1, "P\tM\tЛазерный\t10\t100\t1\n");
    TPrinterRow row;
    table.ReadRow(1, row);
    EXPECT_EQ(row.parsed, 0b111u);
    EXPECT_EQ(row.numbers, (std::array<std::int32_t, 3>{10, 100, 1}));
}

TEST(TableText, TooWideABlockIsRefusedWhole) {
    struct TCase {
        int line;
        int col;
        std::string text;
        std::string message;
    } const cases[] = {
        {__LINE__, 0, "1\t2\t3\t4\t5\t6\t7\n",
         "Вставляемый блок шире таблицы: в нём 7 столбцов, а от текущего столбца "
         "до последнего — только 6. Ничего не вставлено."},
        {__LINE__, 4, "a\nb\tc\td\n",
         "Вставляемый блок шире таблицы: в нём 3 столбца, а от текущего столбца "
         "до последнего — только 2. Ничего не вставлено."},
        {__LINE__, 5, "a\t\n",
         "Вставляемый блок шире таблицы: в нём 2 столбца, а от текущего столбца "
         "до последнего — только 1. Ничего не вставлено."},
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
    }
}

TEST(TableText, TooWideMessageNamesColumnsInRussian) {
    EXPECT_NE(TooWideMessage(21, 1).find("21 столбец,"), std::string::npos);
    EXPECT_NE(TooWideMessage(12, 1).find("12 столбцов,"), std::string::npos);
    EXPECT_NE(TooWideMessage(104, 1).find("104 столбца,"), std::string::npos);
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
    const std::string html = CellsAsHtml(table, TCellRange{0, 1, 1, 2});
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(html.find("<table>\n<tr><td>a&lt;b&gt;&amp;&quot;c&quot;</td><td>x<br>y</td></tr>\n"
                        "<tr><td>Лазерный</td><td></td></tr>\n</table>"),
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
