#include "catalog/TableRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catalog/TableText.h"
#include "tests/support/SamplePrinters.h"

namespace {

// Everything a user could ever see of the table: RowCount and every cell of the rows the cases
// touch, hidden ones included.
std::string State(const TPrinterTable& table) {
    return std::to_string(table.RowCount()) + "\n" +
           CellsAsText(table, TCellRange{0, 0, kPrinterColumnCount - 1, 1100});
}

// The table the cases start from: the samples, RowCount 4 (rows 4 and 5 kept out of view), a
// text typed into row 300 and one far beyond the end in a later block.
void Prepare(TPrinterTable& table) {
    SetUpTable(table);
    FillTable(table);
    table.SetRowCount(4);
    table.SetCell(kNameCol, 300, "row 300");
    table.SetCell(kPriceCol, 1000, "far");
}

TEST(TableRecord, RestoringTakesEveryChangeBackAndRestoringThatBringsItAgain) {
    const struct {
        int line;
        std::function<void(TPrinterTable&)> change;
    } cases[] = {
        {__LINE__, [](TPrinterTable& t) { t.SetCell(kNameCol, 1, "typed"); }},
        {__LINE__,  // an editing session: the cell written at every key
         [](TPrinterTable& t) {
             for (const char* text : {"a", "ab", "abc", ""}) t.SetCell(kTypeCol, 2, text);
         }},
        {__LINE__,
         [](TPrinterTable& t) {
             t.ClearCells(TCellRange{0, 4, kPrinterColumnCount - 1, 300});
             FillTable(t);
         }},
        {__LINE__, [](TPrinterTable& t) { PasteText(t, 1, 2, "x\ty\nz\tw\n\n\nv\n"); }},
        {__LINE__,  // over the kept rows 4 and 5, which it empties, and far beyond
         [](TPrinterTable& t) {
             std::string text;
             for (int i = 0; i < 700; ++i) text += "p" + std::to_string(i) + "\t\t5\n";
             PasteText(t, 3, 3, text);
         }},
        {__LINE__,
         [](TPrinterTable& t) {
             t.ClearCells(TCellRange{0, 0, 5, 1100});
         }},
        {__LINE__,
         [](TPrinterTable& t) {
             t.ClearCells(TCellRange{2, 2, 3, 300});
         }},
        {__LINE__, [](TPrinterTable& t) { t.InsertRows(2, 3); }},
        {__LINE__, [](TPrinterTable& t) { t.RemoveRows(1, 2); }},
        {__LINE__,
         [](TPrinterTable& t) {
             t.InsertRows(1, 1);
             t.SetCell(kNameCol, 1, "new");
             t.RemoveRows(3, 2);
             AddRow(t);
             AddRow(t);
             DeleteRow(t);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TPrinterTable table;
        Prepare(table);
        const std::string before = State(table);
        TTableRecord record;
        {
            const TPrinterTable::TRecording recording(table, record);
            c.change(table);
        }
        const std::string after = State(table);
        // Compared whole, not printed: the states are thousands of lines long.
        ASSERT_FALSE(after == before);
        const TTableRecord redo = record.Restore(table);
        EXPECT_TRUE(State(table) == before);
        const TTableRecord undo = redo.Restore(table);
        EXPECT_TRUE(State(table) == after);
        undo.Restore(table);
        EXPECT_TRUE(State(table) == before);
    }
}

TEST(TableRecord, KeepsOnlyWhatWasOverwritten) {
    TPrinterTable table;
    SetUpTable(table);
    std::string text;
    for (int i = 0; i < 100'000; ++i) text += "Принтер номер " + std::to_string(i) + "\tHP\t12\n";

    // Into empty rows: a few steps for all of them, nothing of the pasted text.
    TTableRecord paste;
    {
        const TPrinterTable::TRecording recording(table, paste);
        PasteText(table, 0, 1, text);
    }
    EXPECT_LT(paste.Bytes(), 1000u);

    // Taking it back holds the texts it empties, no more than the text pasted.
    const TTableRecord redo = paste.Restore(table);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(kNameCol, 1), "");
    EXPECT_GT(redo.Bytes(), text.size() / 2);
    EXPECT_LT(redo.Bytes(), text.size() + 1000);

    // A cell written at every key of a long session holds its first text once.
    TTableRecord session;
    {
        const TPrinterTable::TRecording recording(table, session);
        std::string typed;
        for (int i = 0; i < 5000; ++i) table.SetCell(kNameCol, 1, typed += 'x');
    }
    EXPECT_LT(session.Bytes(), 1000u);
}

TEST(TableRecord, NothingChangedRecordsNothing) {
    TPrinterTable table;
    TTableRecord record;
    {
        const TPrinterTable::TRecording recording(table, record);
        table.SetRowCount(3);
        table.ClearCells(TCellRange{0, 1, 5, 100'000});
        PasteText(table, 0, 1, "");
    }
    EXPECT_TRUE(record.Empty());
}

}  // namespace
