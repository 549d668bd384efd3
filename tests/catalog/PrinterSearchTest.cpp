#include "catalog/PrinterSearch.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/Exceptions.h"
#include "catalog/Text.h"

namespace {

const std::string kHp = "1) Принтер HP LaserJet Pro P1102S\r    HP, 18 стр/мин, 5599 руб\r\r";
const std::string kRicoh = "2) Принтер RICOH SP 100\r    RICOH, 13 стр/мин, 2999 руб\r\r";
const std::string kEpson = "3) Принтер EPSON L800\r    EPSON, 34 стр/мин, 19099 руб\r\r";
const std::string kSamsung =
    "5) Принтер SAMSUNG Xpress M2020\r    SAMSUNG, 20 стр/мин, 3499 руб\r\r";

std::string ConvertMessage(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

// The five sample printers with RowCount 6, as after filling and three added rows.
class SampleTable : public ::testing::Test {
protected:
    SampleTable() {
        SetUpTable(table);
        FillTable(table);
        table.SetRowCount(6);
    }

    std::string ErrorOf(std::string_view type, std::string_view maxPrice) {
        try {
            FindPrinters(table, type, maxPrice);
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return "(no error)";
    }

    TPrinterTable table;
};

TEST_F(SampleTable, ListsEveryMatchInRowOrder) {
    struct Case {
        int line;
        std::string type;
        std::string maxPrice;
        std::string expected;
    };
    const Case cases[] = {
        {__LINE__, "Лазерный", "6000", kHp + kRicoh},  // CANON has none in stock
        {__LINE__, "Лазерный", "5000", kRicoh},
        {__LINE__, "Лазерный", "5599", kHp + kRicoh},  // the maximum itself matches
        {__LINE__, "Лазерный", "5598", kRicoh},
        {__LINE__, "Струйный", "20000", kEpson + kSamsung},
        {__LINE__, "Струйный", "19099", kEpson + kSamsung},
        {__LINE__, "Лазерный", "2998", ""},
        {__LINE__, "лазерный", "6000", ""},
        {__LINE__, "Лазерный ", "6000", ""},
        {__LINE__, " Лазерный", "6000", ""},
        {__LINE__, "", "100000", ""},
        {__LINE__, "Лазерный", "   6000", kHp + kRicoh},
        {__LINE__, "Лазерный", "+6000", kHp + kRicoh},
        {__LINE__, "Лазерный", "$1770", kHp + kRicoh},
        {__LINE__, "Лазерный", "0x1770", kHp + kRicoh},
        {__LINE__, "Лазерный", "-1", ""},
        {__LINE__, "Лазерный", "2147483647", kHp + kRicoh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        EXPECT_EQ(FindPrinters(table, c.type, c.maxPrice), c.expected);
    }
}

TEST_F(SampleTable, BadMaximumReportsItsExactText) {
    for (const std::string text : {"6000 ", "60 00", "", " ", "6000.0", "шесть"}) {
        SCOPED_TRACE("\"" + text + "\"");
        EXPECT_EQ(ErrorOf("Лазерный", text), ConvertMessage(text));
    }
}

TEST_F(SampleTable, SnapshotHoldsEveryRowTyped) {
    PrinterArray.assign(9, TPrinter{"stale", "stale", "stale", 1, 2, 3});
    FindPrinters(table, "Лазерный", "6000");
    ASSERT_EQ(PrinterArray.size(), 6u);
    EXPECT_EQ(PrinterArray[3], (TPrinter{"Принтер EPSON L800", "EPSON", "Струйный", 34, 19099, 2}));
    EXPECT_EQ(PrinterArray[4].Quantity, 0);
    EXPECT_EQ(PrinterArray[0], (TPrinter{"stale", "stale", "stale", 1, 2, 3}));  // header slot
}

TEST_F(SampleTable, OnlyRowsInViewAreRead) {
    table.SetRowCount(3);
    EXPECT_EQ(FindPrinters(table, "Струйный", "100000"), "");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "100000"), kHp + kRicoh);
    EXPECT_EQ(PrinterArray.size(), 3u);
}

TEST_F(SampleTable, EmptyTypeMatchesRowsWithAnEmptyType) {
    table.SetCell(2, 3, "");
    EXPECT_EQ(FindPrinters(table, "", "100000"), kEpson);
}

TEST_F(SampleTable, NegativeQuantityNeverMatchesNegativePriceAlwaysDoes) {
    table.SetCell(5, 1, "-3");
    table.SetCell(4, 2, "-2999");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "-2999"),
              "2) Принтер RICOH SP 100\r    RICOH, 13 стр/мин, -2999 руб\r\r");
}

TEST_F(SampleTable, NumbersAreWrittenBackInPlainDecimal) {
    table.SetCell(3, 2, " +$0D");
    table.SetCell(4, 2, "0002999");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "3000"), kRicoh);
}

TEST_F(SampleTable, EditedNumbersAreSeenByTheNextSearch) {
    table.SetCell(4, 2, "2999р");
    EXPECT_EQ(ErrorOf("Лазерный", "6000"), ConvertMessage("2999р"));
    table.SetCell(4, 2, "7000");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"), kHp);
    table.SetCell(4, 2, "2999");
    table.SetCell(5, 1, "0");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"), kRicoh);
}

TEST_F(SampleTable, AnEmptyAddedRowMakesEverySearchFail) {
    AddRow(table);  // row 6, never filled
    EXPECT_EQ(ErrorOf("Лазерный", "6000"), ConvertMessage(""));
    EXPECT_EQ(ErrorOf("Лазерный", "not a number"), ConvertMessage(""));  // table first
    DeleteRow(table);
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"), kHp + kRicoh);
}

TEST_F(SampleTable, ConversionsFailInRowThenColumnOrder) {
    table.SetCell(5, 2, "q2-5");
    table.SetCell(4, 3, "q3-4");
    table.SetCell(3, 3, "q3-3");
    table.SetCell(3, 4, "q4-3");
    const std::string steps[] = {"q2-5", "q3-3", "q3-4", "q4-3"};
    for (const std::string& failing : steps) {
        SCOPED_TRACE(failing);
        EXPECT_EQ(ErrorOf("Лазерный", "bad max"), ConvertMessage(failing));
        const int col = failing[3] - '0';
        const int row = failing[1] - '0';
        table.SetCell(col, row, "1");
    }
    EXPECT_EQ(ErrorOf("Лазерный", " bad max"), ConvertMessage(" bad max"));
}

TEST_F(SampleTable, FailedSearchKeepsRowsReadSoFarAndChangesNoCell) {
    // Into an empty snapshot, and into one that holds other texts from an earlier search.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier snapshot" : "into an empty snapshot");
        std::vector<TPrinter>().swap(PrinterArray);
        table.SetCell(4, 3, "19099");
        if (earlier) {
            table.SetCell(0, 4, "old name");
            FindPrinters(table, "Лазерный", "6000");
            table.SetCell(0, 4, "Принтер CANON LBP6020B");
        }
        table.SetCell(4, 3, "  dear ");
        EXPECT_EQ(ErrorOf("Лазерный", "6000"), ConvertMessage("  dear "));
        ASSERT_EQ(PrinterArray.size(), 6u);
        EXPECT_EQ(PrinterArray[2].Name, "Принтер RICOH SP 100");
        EXPECT_EQ(PrinterArray[3].Name, "Принтер EPSON L800");
        EXPECT_EQ(PrinterArray[3].Speed, 34);  // read before the price failed
        EXPECT_EQ(PrinterArray[4], earlier
                                       ? (TPrinter{"old name", "CANON", "Лазерный", 18, 4899, 0})
                                       : TPrinter{});  // never reached
        EXPECT_EQ(table.Cell(4, 3), "  dear ");
        EXPECT_EQ(table.Cell(0, 1), "Принтер HP LaserJet Pro P1102S");
    }
}

TEST_F(SampleTable, RowsAddedOneAtATimeMoveNoRecord) {
    FindPrinters(table, "Лазерный", "6000");
    const TPrinter* records = PrinterArray.data();
    for (int added = 0; added < 2; ++added) {
        AddRow(table);
        const int row = table.RowCount() - 1;
        for (int col = 0; col < 6; ++col) table.SetCell(col, row, col < 3 ? "Лазерный" : "7");
        EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"),
                  kHp + kRicoh +
                      (added == 0 ? "" : "6) Лазерный\r    Лазерный, 7 стр/мин, 7 руб\r\r") +
                      std::to_string(row) + ") Лазерный\r    Лазерный, 7 стр/мин, 7 руб\r\r");
        EXPECT_EQ(PrinterArray.data(), records);
        EXPECT_EQ(PrinterArray[row], (TPrinter{"Лазерный", "Лазерный", "Лазерный", 7, 7, 7}));
        EXPECT_EQ(PrinterArray[1].Name, "Принтер HP LaserJet Pro P1102S");
    }
}

// Texts that grow at every search leave their old bytes behind; the snapshot never keeps more
// of those than it keeps live text, give or take a fixed allowance.
TEST(PrinterSearch, WasteOfLengthenedTextsStaysBounded) {
    std::vector<TPrinter>().swap(PrinterArray);
    TPrinterTable table;
    const int rows = 300;
    table.SetRowCount(rows + 1);
    std::string name = "n";
    for (int row = 1; row <= rows; ++row) {
        for (int col = 3; col < 6; ++col) table.SetCell(col, row, "1");
    }
    bool compacted = false;
    for (int round = 0; round < 40; ++round) {
        name.append(40, static_cast<char>('a' + round % 26));
        for (int row = 1; row <= rows; ++row) table.SetCell(0, row, name + std::to_string(row));
        const std::size_t usedBefore = TTextArena::UsedBytes();
        EXPECT_EQ(FindPrinters(table, "none", "1"), "");
        const std::size_t live = TTextArena::LiveBytes();
        compacted = compacted || TTextArena::UsedBytes() < usedBefore;
        EXPECT_LE(TTextArena::UsedBytes() - live, live + TTextArena::kWasteAllowance);
        EXPECT_EQ(PrinterArray[rows].Name, name + std::to_string(rows));
        EXPECT_EQ(PrinterArray[1].Name, name + "1");
    }
    EXPECT_TRUE(compacted);
    // A shorter text takes its own bytes over, and the bytes it frees count as waste too.
    const char* const before = PrinterArray[7].Name.data();
    table.SetCell(0, 7, "short");
    EXPECT_EQ(FindPrinters(table, "none", "1"), "");
    EXPECT_EQ(PrinterArray[7].Name.data(), before);
    for (int row = 1; row <= rows; ++row) table.SetCell(0, row, "short");
    EXPECT_EQ(FindPrinters(table, "none", "1"), "");
    EXPECT_LE(TTextArena::UsedBytes() - TTextArena::LiveBytes(),
              TTextArena::LiveBytes() + TTextArena::kWasteAllowance);
    EXPECT_EQ(PrinterArray[7].Name, "short");
}

TEST_F(SampleTable, RecordsStayValuesOfTheirOwn) {
    FindPrinters(table, "Лазерный", "6000");
    TPrinter copy = PrinterArray[1];
    TPrinter moved = std::move(PrinterArray[2]);
    PrinterArray[3].Name = "set by hand";
    table.SetCell(0, 1, "renamed");
    FindPrinters(table, "Лазерный", "6000");
    EXPECT_EQ(PrinterArray[1].Name, "renamed");
    EXPECT_EQ(PrinterArray[2].Name, "Принтер RICOH SP 100");  // read again
    EXPECT_EQ(PrinterArray[3].Name, "Принтер EPSON L800");
    std::vector<TPrinter>().swap(PrinterArray);
    // The copy and the moved record outlive the snapshot they came from.
    EXPECT_EQ(copy, (TPrinter{"Принтер HP LaserJet Pro P1102S", "HP", "Лазерный", 18, 5599, 3}));
    EXPECT_EQ(moved.Name, "Принтер RICOH SP 100");
    moved = TPrinter{};
    EXPECT_EQ(TTextArena::ReservedBytes(), 0u);  // every block went with its last text
}

TEST(PrinterSearch, HeaderOnlyTableFindsNothing) {
    TPrinterTable table;
    table.SetRowCount(1);
    EXPECT_EQ(FindPrinters(table, "", "0"), "");
    EXPECT_EQ(PrinterArray.size(), 1u);
}

TEST(PrinterSearch, FreshTableReportsTheFirstEmptyCell) {
    TPrinterTable table;
    SetUpTable(table);
    try {
        FindPrinters(table, "Лазерный", "6000");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'' is not a valid integer value");
    }
}

TEST(PrinterSearch, TextsAreComparedByteForByte) {
    TPrinterTable table;
    table.SetRowCount(3);
    const std::string invalid = "\xd0\xcb\xe0";  // not UTF-8
    for (int row = 1; row <= 2; ++row) {
        table.SetCell(0, row, "n" + std::to_string(row));
        table.SetCell(1, row, "m");
        table.SetCell(3, row, "1");
        table.SetCell(4, row, "1");
        table.SetCell(5, row, "1");
    }
    table.SetCell(2, 1, invalid);
    table.SetCell(2, 2, invalid + '\0');
    EXPECT_EQ(FindPrinters(table, invalid, "1"), "1) n1\r    m, 1 стр/мин, 1 руб\r\r");
}

}  // namespace
