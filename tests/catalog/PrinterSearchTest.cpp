#include "catalog/PrinterSearch.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/Exceptions.h"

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
    table.SetCell(4, 3, "  dear ");
    EXPECT_EQ(ErrorOf("Лазерный", "6000"), ConvertMessage("  dear "));
    ASSERT_EQ(PrinterArray.size(), 6u);
    EXPECT_EQ(PrinterArray[2].Name, "Принтер RICOH SP 100");
    EXPECT_EQ(PrinterArray[3].Speed, 34);  // read before the price failed
    EXPECT_EQ(table.Cell(4, 3), "  dear ");
    EXPECT_EQ(table.Cell(0, 1), "Принтер HP LaserJet Pro P1102S");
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
