#include "catalog/PrinterTable.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/SamplePrinters.h"

namespace {

// The texts of a row as the table holds them now; valid until it changes.
TRowTexts Row(const TPrinterTable& table, int row) {
    TRowTexts texts;
    for (int col = 0; col < table.ColCount(); ++col) texts[col] = table.Cell(col, row);
    return texts;
}

// Records what the table reports, to check that a view would hear of every change.
struct TRecorder final : TTableObserver {
    explicit TRecorder(TPrinterTable& observed) : table(&observed) { observed.SetObserver(this); }
    ~TRecorder() { table->SetObserver(nullptr); }

    std::vector<std::string> events;
    TPrinterTable* table;
    void RowCountAboutToChange(int o, int n) noexcept override {
        events.push_back("about " + std::to_string(o) + "->" + std::to_string(n) + " at " +
                         std::to_string(table->RowCount()));
    }
    void RowCountChanged(int o, int n) noexcept override {
        events.push_back("rows " + std::to_string(o) + "->" + std::to_string(n) + " at " +
                         std::to_string(table->RowCount()));
    }
    void RowsAboutToBeInserted(int r, int n) noexcept override { Moving("about to insert", r, n); }
    void RowsInserted(int r, int n) noexcept override { Moving("inserted", r, n); }
    void RowsAboutToBeRemoved(int r, int n) noexcept override { Moving("about to remove", r, n); }
    void RowsRemoved(int r, int n) noexcept override { Moving("removed", r, n); }
    void Moving(const std::string& what, int r, int n) {
        events.push_back(what + " " + std::to_string(n) + " at " + std::to_string(r) + ", rows " +
                         std::to_string(table->RowCount()));
    }
    void CellChanged(int c, int r) noexcept override {
        events.push_back("cell " + std::to_string(c) + "," + std::to_string(r) + "=" +
                         std::string(table->Cell(c, r)));
    }
    void CellsChanged(const TCellRange& c) noexcept override {
        events.push_back("cells " + std::to_string(c.firstCol) + "," + std::to_string(c.firstRow) +
                         ".." + std::to_string(c.lastCol) + "," + std::to_string(c.lastRow));
    }
    void ColWidthChanged(int c) noexcept override {
        events.push_back("width " + std::to_string(c) + "=" + std::to_string(table->ColWidth(c)));
    }
};

TEST(PrinterTable, StartsEmptyWithThreeRows) {
    TPrinterTable table;
    EXPECT_EQ(table.ColCount(), 6);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.FixedCols(), 0);
    EXPECT_EQ(table.DefaultColWidth(), 64);
    EXPECT_EQ(table.DefaultRowHeight(), 24);
    EXPECT_EQ(table.GridLineWidth(), 1);
    for (int col = 0; col < kPrinterColumnCount; ++col) {
        EXPECT_EQ(table.ColWidth(col), 64);
        for (int row = 0; row < 3; ++row) EXPECT_EQ(table.Cell(col, row), "");
    }
}

TEST(PrinterTable, SetUpTableGivesHeadersAndWidthsInColumnOrder) {
    TPrinterTable table;
    TRecorder recorder(table);
    SetUpTable(table);
    EXPECT_EQ(table.RowCount(), 3);
    std::vector<std::string> expected;
    for (int col = 0; col < kPrinterColumnCount; ++col) {
        EXPECT_EQ(table.Cell(col, 0), kHeaders[col]);
        EXPECT_EQ(table.ColWidth(col), kWidths[col]);
        expected.push_back("width " + std::to_string(col) + "=" + std::to_string(kWidths[col]));
        expected.push_back("cell " + std::to_string(col) + ",0=" + std::string(kHeaders[col]));
    }
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(table.Cell(kNameCol, 1), "");
}

TEST(PrinterTable, CellsBeyondRowCountAreKeptOutOfView) {
    TPrinterTable table;
    table.SetCell(kTypeCol, 7, "seven");
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(kTypeCol, 7), "seven");

    table.SetCell(kNameCol, 2, "two");
    table.SetRowCount(2);
    EXPECT_EQ(table.Cell(kNameCol, 2), "two");
    table.SetRowCount(8);
    EXPECT_EQ(table.Cell(kNameCol, 2), "two");
    EXPECT_EQ(table.Cell(kTypeCol, 7), "seven");

    const int last = std::numeric_limits<int>::max();
    table.SetCell(kQuantityCol, last, "far");
    EXPECT_EQ(table.Cell(kQuantityCol, last), "far");
    EXPECT_EQ(table.Cell(kQuantityCol, last - 1), "");
}

TEST(PrinterTable, OverwritingCellsKeepsTheirNeighbours) {
    TPrinterTable table;
    for (int row = 0; row < 600; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            table.SetCell(col, row, std::to_string(col) + ":" + std::to_string(row));
        }
    }
    // Rows 0 to 599 span several blocks of storage; row 70 and the last are rewritten.
    table.SetCell(kSpeedCol, 70, std::string(1000, 'x'));  // longer
    table.SetCell(kMakerCol, 70, "");                      // emptied
    table.SetCell(kPriceCol, 70, "y");                     // shorter
    for (int col = 0; col < kPrinterColumnCount; ++col) table.SetCell(col, 599, "");
    for (int row = 0; row < 600; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            std::string expected = std::to_string(col) + ":" + std::to_string(row);
            if (row == 70 && col == kSpeedCol) expected = std::string(1000, 'x');
            if (row == 70 && col == kMakerCol) expected = "";
            if (row == 70 && col == kPriceCol) expected = "y";
            if (row == 599) expected = "";
            EXPECT_EQ(table.Cell(col, row), expected);
        }
    }
}

TEST(PrinterTable, TextsAreStoredByteForByte) {
    TPrinterTable table;
    const std::string texts[] = {std::string("a\0b", 3), "\xff\xfe invalid", "\r\n\t", "😀&<b>"};
    for (int col = 0; col < 4; ++col) table.SetCell(col, 1, texts[col]);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(table.Cell(col, 1), texts[col]);
}

TEST(PrinterTable, BadCallsThrow) {
    TPrinterTable table;
    EXPECT_THROW(table.Cell(-1, 0), std::out_of_range);
    EXPECT_THROW(table.Cell(kPrinterColumnCount, 0), std::out_of_range);
    EXPECT_THROW(table.Cell(0, -1), std::out_of_range);
    EXPECT_THROW(table.SetCell(kPrinterColumnCount, 1, "x"), std::out_of_range);
    EXPECT_THROW(table.SetCell(0, -1, "x"), std::out_of_range);
    EXPECT_THROW(table.ColWidth(kPrinterColumnCount), std::out_of_range);
    EXPECT_THROW(table.SetColWidth(-1, 10), std::out_of_range);
    EXPECT_THROW(table.SetColWidth(0, -1), std::invalid_argument);
    EXPECT_THROW(table.SetRowCount(0), std::invalid_argument);
    EXPECT_THROW(table.SetRowCount(std::numeric_limits<int>::min()), std::invalid_argument);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.ColWidth(0), 64);
}

TEST(PrinterTable, AddAndDeleteRowsAtTheEnd) {
    TPrinterTable table;
    AddRow(table);
    EXPECT_EQ(table.RowCount(), 4);
    DeleteRow(table);
    DeleteRow(table);
    EXPECT_EQ(table.RowCount(), 2);
    DeleteRow(table);  // the header and one data row always stay
    EXPECT_EQ(table.RowCount(), 2);

    table.SetRowCount(std::numeric_limits<int>::max());
    AddRow(table);
    EXPECT_EQ(table.RowCount(), std::numeric_limits<int>::max());
}

TEST(PrinterTable, DeleteThenAddBringsTheRowBack) {
    TPrinterTable table;
    FillTable(table);
    table.SetRowCount(6);
    DeleteRow(table);
    EXPECT_EQ(table.RowCount(), 5);
    AddRow(table);
    EXPECT_EQ(Row(table, kSamsungRow), SamplePrinter(kSamsungRow));
}

TEST(PrinterTable, FillTableWritesTheSamplesOnly) {
    TPrinterTable table;
    SetUpTable(table);
    FillTable(table);
    EXPECT_EQ(table.RowCount(), 3);  // rows 3 to 5 wait out of view
    for (int row = 1; row <= kSampleRowCount; ++row) EXPECT_EQ(Row(table, row), SamplePrinter(row));
    for (int i = 0; i < 3; ++i) AddRow(table);
    EXPECT_EQ(Row(table, kSamsungRow), SamplePrinter(kSamsungRow));
    EXPECT_EQ(table.Cell(kNameCol, 0), "наименование");
}

TEST(PrinterTable, FillTableRestoresEditedRowsAndLeavesRowSix) {
    TPrinterTable table;
    table.SetRowCount(7);
    const int rowSix = kSampleRowCount + 1;
    for (int row = 1; row <= rowSix; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) table.SetCell(col, row, "edited");
    }
    FillTable(table);
    FillTable(table);  // twice is the same as once
    for (int row = 1; row <= kSampleRowCount; ++row) EXPECT_EQ(Row(table, row), SamplePrinter(row));
    TRowTexts edited;
    edited.fill("edited");
    EXPECT_EQ(Row(table, rowSix), edited);
    EXPECT_EQ(table.RowCount(), 7);
}

TEST(PrinterTable, ObserverHearsRowCountChangesAroundTheChange) {
    TPrinterTable table;
    TRecorder recorder(table);
    AddRow(table);
    DeleteRow(table);
    table.SetRowCount(3);  // no change, no event
    table.SetCell(kMakerCol, 9, "x");
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"about 3->4 at 3", "rows 3->4 at 4", "about 4->3 at 4",
                                        "rows 4->3 at 3", "cell 1,9=x"}));
}

TEST(PrinterTable, RowsInTheMiddleMoveTheRowsBelowAndTheKeptTexts) {
    // Rows 1 to 5 hold the samples; RowCount 4 keeps rows 4 and 5 out of view, and row 600, in
    // a later block, is kept far beyond the end.
    TPrinterTable table;
    FillTable(table);
    table.SetRowCount(4);
    table.SetCell(kNameCol, 600, "far");
    TRecorder recorder(table);

    table.InsertRows(2, 2);
    EXPECT_EQ(table.RowCount(), 6);
    EXPECT_EQ(Row(table, 1), SamplePrinter(kHpRow));
    EXPECT_EQ(Row(table, 2), TRowTexts{});
    EXPECT_EQ(Row(table, 3), TRowTexts{});
    EXPECT_EQ(Row(table, 4), SamplePrinter(kRicohRow));
    EXPECT_EQ(Row(table, 7), SamplePrinter(kSamsungRow));
    EXPECT_EQ(table.Cell(kNameCol, 602), "far");

    table.RemoveRows(1, 4);  // the HP row, the two new ones and the RICOH row
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(Row(table, 1), SamplePrinter(kEpsonRow));
    EXPECT_EQ(table.Cell(kNameCol, 598), "far");
    // The rows that AddRow shows next are the kept ones that were next before; the removed rows
    // never come back.
    AddRow(table);
    AddRow(table);
    EXPECT_EQ(Row(table, 2), SamplePrinter(kCanonRow));
    EXPECT_EQ(Row(table, 3), SamplePrinter(kSamsungRow));
    AddRow(table);
    EXPECT_EQ(Row(table, 4), TRowTexts{});

    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"about to insert 2 at 2, rows 4", "inserted 2 at 2, rows 6",
                                        "about to remove 4 at 1, rows 6", "removed 4 at 1, rows 2",
                                        "about 2->3 at 2", "rows 2->3 at 3", "about 3->4 at 3",
                                        "rows 3->4 at 4", "about 4->5 at 4", "rows 4->5 at 5"}));
}

// Rows inserted and removed by every kind of count, within a block, across blocks and by whole
// blocks, over rows of many types with gaps between them, checked against a plain map of rows.
TEST(PrinterTable, RowsInTheMiddleMoveEveryRowOfEveryBlock) {
    TPrinterTable table;
    std::map<int, std::array<std::string, kPrinterColumnCount>> model;
    for (int row = 1; row < 2000; ++row) {
        if (row % 7 == 3 || (row > 600 && row < 900)) continue;
        const std::array<std::string, kPrinterColumnCount> texts = {
            "n" + std::to_string(row), row % 2 ? "m" : "",
            // numbered types, many types in one block, and types kept in their rows
            row % 3 == 0 ? "Лазерный"
                         : "t" + std::to_string(row % 400) + std::string(row % 5 ? 0 : 70, 'L'),
            std::to_string(row % 40), row % 11 ? "x" : "5", "1"};
        model[row] = texts;
        for (int col = 0; col < kPrinterColumnCount; ++col) table.SetCell(col, row, texts[col]);
    }
    table.SetRowCount(1500);
    const struct {
        int line;
        bool insert;
        int row, count;
    } cases[] = {
        {__LINE__, true, 2, 1},   {__LINE__, true, 300, 256},  {__LINE__, true, 700, 257},
        {__LINE__, false, 5, 1},  {__LINE__, false, 100, 600}, {__LINE__, false, 256, 256},
        {__LINE__, true, 1, 513}, {__LINE__, false, 1, 1000},  {__LINE__, true, 255, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::map<int, std::array<std::string, kPrinterColumnCount>> moved;
        for (auto& [row, texts] : model) {
            if (row < c.row) {
                moved[row] = texts;
            } else if (c.insert) {
                moved[row + c.count] = texts;
            } else if (row >= c.row + c.count) {
                moved[row - c.count] = texts;
            }
        }
        model = std::move(moved);
        const int rows = table.RowCount();
        if (c.insert) {
            table.InsertRows(c.row, c.count);
        } else {
            table.RemoveRows(c.row, c.count);
        }
        EXPECT_EQ(table.RowCount(), rows + (c.insert ? c.count : -c.count));
        for (int row = 1; row < 3000; ++row) {
            const auto it = model.find(row);
            for (int col = 0; col < kPrinterColumnCount; ++col) {
                ASSERT_EQ(table.Cell(col, row), it == model.end() ? "" : it->second[col])
                    << "row " << row << ", column " << col;
            }
        }
    }
}

TEST(PrinterTable, RowsInTheMiddleRefuseBadPlaces) {
    TPrinterTable table;  // RowCount 3
    const struct {
        int line;
        bool insert;
        int row, count;
    } cases[] = {
        {__LINE__, true, 0, 1},  {__LINE__, true, 4, 1},
        {__LINE__, true, 1, 0},  {__LINE__, true, 1, std::numeric_limits<int>::max() - 2},
        {__LINE__, false, 0, 1}, {__LINE__, false, 1, 3},
        {__LINE__, false, 3, 1}, {__LINE__, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.insert) {
            EXPECT_THROW(table.InsertRows(c.row, c.count), std::out_of_range);
        } else {
            EXPECT_THROW(table.RemoveRows(c.row, c.count), std::out_of_range);
        }
        EXPECT_EQ(table.RowCount(), 3);
    }
    table.InsertRows(3, 2);  // at RowCount: appended
    EXPECT_EQ(table.RowCount(), 5);
    table.RemoveRows(1, 4);  // only the header stays
    EXPECT_EQ(table.RowCount(), 1);
}

TEST(PrinterTable, ClearCellsEmptiesOnlyItsRectangle) {
    TPrinterTable table;
    FillTable(table);
    for (int row = 250; row < 800; ++row) table.SetCell(kQuantityCol, row, "q");
    table.ClearCells(TCellRange{kMakerCol, 2, kTypeCol, 4});
    table.ClearCells(TCellRange{0, 256, kPrinterColumnCount - 1, 700});  // a whole block and parts
    EXPECT_EQ(Row(table, 1), SamplePrinter(kHpRow));
    EXPECT_EQ(table.Cell(kNameCol, 3), SamplePrinter(kEpsonRow)[kNameCol]);
    EXPECT_EQ(table.Cell(kMakerCol, 3), "");
    EXPECT_EQ(table.Cell(kTypeCol, 4), "");
    EXPECT_EQ(table.Cell(kSpeedCol, 4), SamplePrinter(kCanonRow)[kSpeedCol]);
    EXPECT_EQ(table.Cell(kQuantityCol, 255), "q");
    EXPECT_EQ(table.Cell(kQuantityCol, 256), "");
    EXPECT_EQ(table.Cell(kQuantityCol, 700), "");
    EXPECT_EQ(table.Cell(kQuantityCol, 701), "q");
}

// What a batch writes joins the table at its outermost Close, told once; what a batch left by an
// exception wrote is dropped untold, from every page it touched, whatever was shared meanwhile.
TEST(PrinterTable, BatchKeepsAllAtItsCloseOrNothing) {
    constexpr int kFar = 3 * 256 + 7;  // a block of rows of its own
    TPrinterTable table;
    FillTable(table);
    TRecorder recorder(table);

    {
        TPrinterTable::TBatch outer(table);
        table.SetCell(kNameCol, 2, "one");
        {
            TPrinterTable::TBatch inner(table);
            table.SetCell(kPriceCol, kFar, "7");
            table.SetRowCount(kFar + 1);
            inner.Close();
        }
        // Reading within the batch shows what it wrote; the observer has heard nothing yet, and
        // what the search would share is still the table before the batch.
        EXPECT_EQ(table.Cell(kNameCol, 2), "one");
        EXPECT_EQ(table.RowCount(), kFar + 1);
        EXPECT_TRUE(recorder.events.empty());
        const auto shared = table.SharePages(kFar + 1);
        EXPECT_EQ(shared.size(), 4u);
        EXPECT_EQ(shared[3], nullptr);
        outer.Close();
    }
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"about 3->776 at 3", "rows 3->776 at 776",
                                                         "cells 0,2..4,775"}));
    EXPECT_EQ(table.Cell(kPriceCol, kFar), "7");

    // One cell is told as one cell; a batch that writes nothing tells nothing.
    recorder.events.clear();
    {
        TPrinterTable::TBatch batch(table);
        table.SetCell(kMakerCol, 1, "x");
        batch.Close();
    }
    { TPrinterTable::TBatch(table).Close(); }
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"cell 1,1=x"}));

    // A failure in the middle: the batch unwinds, and neither the cells of a block it copied,
    // nor a block it made, nor RowCount keep anything of it.
    recorder.events.clear();
    const auto before = table.SharePages(kFar + 1);
    EXPECT_THROW(
        {
            TPrinterTable::TBatch outer(table);
            table.SetCell(kNameCol, 3, "lost");
            TPrinterTable::TBatch inner(table);
            table.SetCell(kNameCol, 2 * 256, "lost too");
            table.SetRowCount(2 * 256 + 1);
            table.SetCell(kPrinterColumnCount, 3, "no such column");
            inner.Close();
            outer.Close();
        },
        std::out_of_range);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(table.RowCount(), kFar + 1);
    EXPECT_EQ(Row(table, 3), SamplePrinter(3));
    EXPECT_EQ(table.Cell(kNameCol, 2 * 256), "");
    EXPECT_EQ(table.SharePages(kFar + 1), before);
    EXPECT_EQ(Row(table, 2)[kNameCol], "one");

    // The table goes on as before: the next edit is told at once.
    table.SetCell(kNameCol, 3, "kept");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"cell 0,3=kept"}));
}

}  // namespace
