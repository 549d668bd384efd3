#include "catalog/PrinterSearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/Exceptions.h"
#include "tests/support/SamplePrinters.h"

// How a failing case shows the cell that an error names.
void PrintTo(const TCellAddress& cell, std::ostream* out) {
    *out << "column " << cell.col << ", row " << cell.row;
}

namespace {

const std::string kHp = SampleEntry(kHpRow);
const std::string kRicoh = SampleEntry(kRicohRow);
const std::string kEpson = SampleEntry(kEpsonRow);
const std::string kSamsung = SampleEntry(kSamsungRow);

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
    FindPrinters(table, "Лазерный", "6000");
    ASSERT_EQ(PrinterArray.size(), 6u);
    EXPECT_EQ(PrinterArray[kEpsonRow],
              (TPrinter{"Принтер EPSON L800", "EPSON", "Струйный", 34, 19099, 2}));
    EXPECT_EQ(PrinterArray[kCanonRow].Quantity, 0);
    EXPECT_EQ(PrinterArray[0], TPrinter{});  // the header's slot, never written
    EXPECT_THROW(PrinterArray[6], std::out_of_range);
}

TEST_F(SampleTable, OnlyRowsInViewAreRead) {
    table.SetRowCount(3);
    EXPECT_EQ(FindPrinters(table, "Струйный", "100000"), "");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "100000"), kHp + kRicoh);
    EXPECT_EQ(PrinterArray.size(), 3u);
}

TEST_F(SampleTable, EmptyTypeMatchesRowsWithAnEmptyType) {
    table.SetCell(kTypeCol, kEpsonRow, "");
    EXPECT_EQ(FindPrinters(table, "", "100000"), kEpson);
}

TEST_F(SampleTable, NegativeQuantityNeverMatchesNegativePriceAlwaysDoes) {
    table.SetCell(kQuantityCol, kHpRow, "-3");
    table.SetCell(kPriceCol, kRicohRow, "-2999");
    const TRowTexts& ricoh = SamplePrinter(kRicohRow);
    EXPECT_EQ(FindPrinters(table, "Лазерный", "-2999"),
              Entry(kRicohRow, ricoh[kNameCol], ricoh[kMakerCol], ricoh[kSpeedCol], "-2999"));
}

TEST_F(SampleTable, NumbersAreWrittenBackInPlainDecimal) {
    table.SetCell(kSpeedCol, kRicohRow, " +$0D");
    table.SetCell(kPriceCol, kRicohRow, "0002999");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "3000"), kRicoh);
}

// Every length of number an entry can hold, written where its digits change in number: the
// result is measured before it is written, and the two must agree.
TEST(PrinterSearch, EntriesHoldNumbersOfEveryLength) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> numbers = {0, kMin, kMin + 1, kMax};
    for (std::int64_t power = 1; power <= kMax; power *= 10) {
        for (const std::int64_t value : {power - 1, power, -power, 1 - power}) {
            numbers.push_back(static_cast<std::int32_t>(value));
        }
    }
    TPrinterTable table;
    table.SetRowCount(static_cast<int>(numbers.size()) + 1);
    std::string expected;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const std::string speed = std::to_string(numbers[i]);
        const std::string price = std::to_string(numbers[numbers.size() - 1 - i]);
        const TRowTexts texts = {"n", "m", "t", speed, price, "1"};
        for (int col = 0; col < kPrinterColumnCount; ++col) table.SetCell(col, row, texts[col]);
        expected += Entry(row, "n", "m", speed, price);
    }
    EXPECT_EQ(FindPrinters(table, "t", std::to_string(kMax)), expected);
}

TEST_F(SampleTable, EditedNumbersAreSeenByTheNextSearch) {
    table.SetCell(kPriceCol, kRicohRow, "2999р");
    EXPECT_EQ(ErrorOf("Лазерный", "6000"), ConvertMessage("2999р"));
    table.SetCell(kPriceCol, kRicohRow, "7000");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"), kHp);
    table.SetCell(kPriceCol, kRicohRow, "2999");
    table.SetCell(kQuantityCol, kHpRow, "0");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"), kRicoh);
}

TEST_F(SampleTable, EditedTextsAreSeenByTheNextSearch) {
    // Each edit keeps the text's length, so only its bytes tell it apart; then one that
    // empties a text and one that lengthens it.
    const auto ricoh = [](std::string_view maker) {
        return Entry(kRicohRow, "Принтер RICOH SP 101", maker, "13", "2999");
    };
    struct Case {
        int col;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {kNameCol, "Принтер RICOH SP 101", ricoh("RICOH")},
        {kMakerCol, "RICOX", ricoh("RICOX")},
        {kTypeCol, "Лазернык", ""},
        {kTypeCol, "Лазерный", ricoh("RICOX")},
        {kMakerCol, "", ricoh("")},
        {kMakerCol, "RICOH Imaging", ricoh("RICOH Imaging")},
    };
    FindPrinters(table, "Лазерный", "3000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        table.SetCell(c.col, kRicohRow, c.text);
        EXPECT_EQ(FindPrinters(table, "Лазерный", "3000"), c.expected);
    }
}

TEST_F(SampleTable, AnEmptyAddedRowMakesEverySearchFail) {
    AddRow(table);  // row 6, never filled
    EXPECT_EQ(ErrorOf("Лазерный", "6000"), ConvertMessage(""));
    EXPECT_EQ(ErrorOf("Лазерный", "not a number"), ConvertMessage(""));  // table first
    DeleteRow(table);
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"), kHp + kRicoh);
}

TEST_F(SampleTable, ConversionsFailInRowThenColumnOrder) {
    struct Step {
        int col;
        int row;
        std::string text;
    };
    // Written out of order; each is reported in turn once the one before it is mended.
    const Step steps[] = {
        {kQuantityCol, kRicohRow, "bad quantity 2"},
        {kSpeedCol, kEpsonRow, "bad speed 3"},
        {kPriceCol, kEpsonRow, "bad price 3"},
        {kSpeedCol, kCanonRow, "bad speed 4"},
    };
    for (const Step& step : {steps[0], steps[2], steps[1], steps[3]}) {
        table.SetCell(step.col, step.row, step.text);
    }
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(ErrorOf("Лазерный", "bad max"), ConvertMessage(step.text));
        table.SetCell(step.col, step.row, "1");
    }
    EXPECT_EQ(ErrorOf("Лазерный", " bad max"), ConvertMessage(" bad max"));
}

// The error names the cell it came from, the first bad one in row then column order, so that
// the window can take the user there; a bad maximum names none.
TEST_F(SampleTable, ConversionErrorNamesItsCell) {
    struct Bad {
        int col;
        int row;
    };
    struct Case {
        int line;
        std::vector<Bad> bad;
        std::string maxPrice;
        std::optional<TCellAddress> expected;
    };
    const Case cases[] = {
        {__LINE__, {{kSpeedCol, kHpRow}}, "6000", TCellAddress{kSpeedCol, kHpRow}},
        {__LINE__, {{kQuantityCol, kSamsungRow}}, "6000", TCellAddress{kQuantityCol, kSamsungRow}},
        {__LINE__,
         {{kQuantityCol, kEpsonRow}, {kPriceCol, kEpsonRow}, {kSpeedCol, kCanonRow}},
         "6000",
         TCellAddress{kPriceCol, kEpsonRow}},
        {__LINE__,
         {{kSpeedCol, kSamsungRow}, {kQuantityCol, kRicohRow}},
         "x",
         TCellAddress{kQuantityCol, kRicohRow}},
        {__LINE__, {}, "6000 ", std::nullopt},
        {__LINE__, {}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        TPrinterTable fresh;
        FillTable(fresh);
        fresh.SetRowCount(6);
        for (const Bad& bad : c.bad) fresh.SetCell(bad.col, bad.row, "bad");
        std::optional<TCellAddress> cell = TCellAddress{-7, -7};
        try {
            FindPrinters(fresh, "Лазерный", c.maxPrice);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            cell = e.Cell();
            EXPECT_EQ(e.Message(), ConvertMessage(c.bad.empty() ? c.maxPrice : "bad"));
        }
        EXPECT_EQ(cell, c.expected);
    }
    // A row added and left empty fails at its speed, the first of its numbers.
    AddRow(table);
    try {
        FindPrinters(table, "Лазерный", "6000");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Cell(), (TCellAddress{kSpeedCol, 6}));
    }
}

// A failed search keeps what it read: the rows before the failing one, that row's texts and
// the numbers read before the failing cell, and the rest as the last snapshot had them (nothing,
// the first time). The table itself is left as it was.
TEST(PrinterSearch, FailedSearchKeepsRowsReadSoFarAndChangesNoCell) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier snapshot" : "into an empty snapshot");
        TPrinterTable table;
        SetUpTable(table);
        FillTable(table);
        table.SetRowCount(6);
        PrinterArray.clear();
        if (earlier) {
            table.SetCell(kNameCol, kCanonRow, "old name");
            table.SetCell(kQuantityCol, kEpsonRow, "7");
            FindPrinters(table, "Лазерный", "6000");
            table.SetCell(kNameCol, kCanonRow, "Принтер CANON LBP6020B");
            table.SetCell(kQuantityCol, kEpsonRow, "2");
        }
        table.SetCell(kNameCol, kEpsonRow, "renamed EPSON");
        table.SetCell(kPriceCol, kEpsonRow, "  dear ");
        try {
            FindPrinters(table, "Лазерный", "6000");
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), ConvertMessage("  dear "));
        }
        ASSERT_EQ(PrinterArray.size(), 6u);
        EXPECT_EQ(PrinterArray[kRicohRow].Name, "Принтер RICOH SP 100");
        EXPECT_EQ(PrinterArray[kEpsonRow].Name, "renamed EPSON");  // its texts are read
        EXPECT_EQ(PrinterArray[kEpsonRow].Speed, 34);              // read before the price failed
        EXPECT_EQ(PrinterArray[kEpsonRow].Quantity, earlier ? 7 : 0);  // not read
        EXPECT_EQ(PrinterArray[kCanonRow],
                  earlier ? (TPrinter{"old name", "CANON", "Лазерный", 18, 4899, 0})
                          : TPrinter{});  // never reached
        EXPECT_EQ(table.Cell(kPriceCol, kEpsonRow), "  dear ");
        EXPECT_EQ(table.Cell(kNameCol, kHpRow), "Принтер HP LaserJet Pro P1102S");
    }
}

// The snapshot shares the table's rows: changing the table afterwards must not change what the
// last search read, and the next search must read every change.
TEST_F(SampleTable, SnapshotKeepsWhatTheSearchReadWhileTheTableChanges) {
    const TPrinter hp{"Принтер HP LaserJet Pro P1102S", "HP", "Лазерный", 18, 5599, 3};
    FindPrinters(table, "Лазерный", "6000");
    table.SetCell(kNameCol, kHpRow, "renamed");
    table.SetCell(kPriceCol, kHpRow, "1");
    table.SetCell(kTypeCol, kRicohRow, "Матричный");
    AddRow(table);
    const TRowTexts added = {"Лазерный", "Лазерный", "Лазерный", "7", "7", "7"};
    for (int col = 0; col < kPrinterColumnCount; ++col) table.SetCell(col, 6, added[col]);
    EXPECT_EQ(PrinterArray[kHpRow], hp);
    EXPECT_EQ(PrinterArray[kRicohRow].PrinterType, "Лазерный");
    EXPECT_EQ(PrinterArray.size(), 6u);

    const std::string sixth = Entry(6, "Лазерный", "Лазерный", "7", "7");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"),
              Entry(kHpRow, "renamed", "HP", "18", "1") + sixth);
    EXPECT_EQ(PrinterArray[kHpRow], (TPrinter{"renamed", "HP", "Лазерный", 18, 1, 3}));
    EXPECT_EQ(PrinterArray[6], (TPrinter{"Лазерный", "Лазерный", "Лазерный", 7, 7, 7}));
    // Back to the sample texts: the search after it sees them, the one before keeps its own.
    FillTable(table);
    EXPECT_EQ(PrinterArray[kRicohRow].PrinterType, "Матричный");
    EXPECT_EQ(FindPrinters(table, "Лазерный", "6000"), kHp + kRicoh + sixth);
}

// Rows in many blocks, some of them edited between searches and some not: every search agrees
// with the rows as they are, whichever blocks the snapshot still shares with the table.
TEST(PrinterSearch, EditsAcrossBlocksAreSeenByTheNextSearch) {
    TPrinterTable table;
    const int rows = 2000;
    table.SetRowCount(rows + 1);
    std::vector<int> speeds(rows + 1, 0);
    std::vector<std::string> types(rows + 1, "Лазерный");
    const auto expected = [&] {
        std::string text;
        for (int row = 1; row <= rows; ++row) {
            if (types[row] == "Лазерный" && row % 5 != 0) {
                text += Entry(row, "n" + std::to_string(row), "m", std::to_string(speeds[row]),
                              std::to_string(row % 100));
            }
        }
        return text;
    };
    for (int row = 1; row <= rows; ++row) {
        table.SetCell(kNameCol, row, "n" + std::to_string(row));
        table.SetCell(kMakerCol, row, "m");
        table.SetCell(kTypeCol, row, types[row]);
        table.SetCell(kSpeedCol, row, "0");
        table.SetCell(kPriceCol, row, std::to_string(row % 100));
        table.SetCell(kQuantityCol, row, row % 5 == 0 ? "0" : "1");
    }
    EXPECT_EQ(FindPrinters(table, "Лазерный", "99"), expected());
    // Each round edits every row in some stretches of the table and leaves the rest alone.
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int row = 1; row <= rows; ++row) {
            if ((row / 300) % (round + 1) != 0) continue;
            speeds[row] = round;
            types[row] = (row + round) % 3 == 0 ? "Струйный" : "Лазерный";
            table.SetCell(kSpeedCol, row, std::to_string(round));
            table.SetCell(kTypeCol, row, types[row]);
        }
        EXPECT_EQ(FindPrinters(table, "Лазерный", "99"), expected());
    }
}

// A failure far into a large table: the rows before it as read, the failing row in part, the
// later slots as the search before left them, and the slots the table grew by empty.
TEST(PrinterSearch, FailureInALaterBlockKeepsTheRestOfTheSnapshot) {
    TPrinterTable table;
    const int rows = 600;
    table.SetRowCount(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        table.SetCell(kNameCol, row, "old " + std::to_string(row));
        table.SetCell(kTypeCol, row, "t");
        for (int col : kNumberCols) table.SetCell(col, row, std::to_string(row));
    }
    FindPrinters(table, "t", "0");
    table.SetCell(kNameCol, 100, "new 100");
    table.SetCell(kNameCol, 300, "new 300");
    table.SetCell(kSpeedCol, 300, "-1");
    table.SetCell(kPriceCol, 300, "dear");
    table.SetCell(kNameCol, 500, "new 500");
    table.SetRowCount(rows + 101);
    try {
        FindPrinters(table, "t", "0");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), ConvertMessage("dear"));
        EXPECT_EQ(e.Cell(), (TCellAddress{kPriceCol, 300}));
    }
    ASSERT_EQ(PrinterArray.size(), static_cast<std::size_t>(rows + 101));
    EXPECT_EQ(PrinterArray[100], (TPrinter{"new 100", "", "t", 100, 100, 100}));
    EXPECT_EQ(PrinterArray[300], (TPrinter{"new 300", "", "t", -1, 300, 300}));
    EXPECT_EQ(PrinterArray[500], (TPrinter{"old 500", "", "t", 500, 500, 500}));
    EXPECT_EQ(PrinterArray[rows], (TPrinter{"old 600", "", "t", 600, 600, 600}));
    EXPECT_EQ(PrinterArray[rows + 1], TPrinter{});
    EXPECT_EQ(PrinterArray[rows + 100], TPrinter{});
}

TEST_F(SampleTable, RecordsStayValuesOfTheirOwn) {
    FindPrinters(table, "Лазерный", "6000");
    const TPrinter copy = PrinterArray[kHpRow];
    table.SetCell(kNameCol, kHpRow, "renamed");
    FindPrinters(table, "Лазерный", "6000");
    EXPECT_EQ(PrinterArray[kHpRow].Name, "renamed");
    PrinterArray.clear();
    EXPECT_EQ(PrinterArray.size(), 0u);
    // The copy outlives the snapshot it came from and the table's change.
    EXPECT_EQ(copy, (TPrinter{"Принтер HP LaserJet Pro P1102S", "HP", "Лазерный", 18, 5599, 3}));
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

// A block numbers at most 255 types and none longer than 64 bytes; the rest keep their text in
// the row and are compared by it. A search finds rows of both kinds alike, in row order. Each
// row's type is written twice, so that the first texts use up the numbers of every block.
TEST(PrinterSearch, TypesTheBlockDoesNotNumberAreFoundByTheirText) {
    TPrinterTable table;
    const int rows = 600;
    table.SetRowCount(rows + 1);
    const std::string longType(100, 'L');
    const auto typeOf = [&](int row) {
        return row % 7 == 0 ? longType : "t" + std::to_string(row % 290);
    };
    for (int row = 1; row <= rows; ++row) {
        const TRowTexts texts = {"n", "m", "", "1", "1", "1"};
        for (int col = 0; col < kPrinterColumnCount; ++col) table.SetCell(col, row, texts[col]);
        table.SetCell(kTypeCol, row, "first " + std::to_string(row));
        table.SetCell(kTypeCol, row, typeOf(row));
    }
    for (const std::string& wanted : {longType, std::string("t1"), std::string("t289"),
                                      std::string("t250"), std::string("t")}) {
        SCOPED_TRACE(wanted.substr(0, 8));
        std::string expected;
        for (int row = 1; row <= rows; ++row) {
            if (typeOf(row) == wanted) expected += Entry(row, "n", "m", "1", "1");
        }
        EXPECT_EQ(FindPrinters(table, wanted, "1"), expected);
    }
}

// A wanted type typed into the window's field is always UTF-8; through the catalogue any bytes
// can be wanted, and a type matches only the very same bytes: no decoding, no normalisation,
// and a NUL byte is a byte like any other.
TEST(PrinterSearch, TextsAreComparedByteForByte) {
    const std::string types[] = {
        "\xff",          // not UTF-8
        "\xfe",          // not UTF-8 either, and not the same
        "\xef\xbf\xbd",  // the replacement character that both show as
        "\xc3",          // the first byte of "é" alone
        "\xc3\xa9",      // "é" as one character
        "e\xcc\x81",     // "é" as "e" and a combining accent
        std::string("\xc3\xa9\0", 3),
        "\xd0\xcb\xe0",  // not UTF-8, three bytes
        std::string("\xd0\xcb\xe0\0", 4),
    };
    TPrinterTable table;
    SetUpTable(table);
    table.SetRowCount(1 + static_cast<int>(std::size(types)));
    for (int row = 1; row < table.RowCount(); ++row) {
        table.SetCell(kNameCol, row, "printer " + std::to_string(row));
        table.SetCell(kMakerCol, row, "maker");
        table.SetCell(kTypeCol, row, types[row - 1]);
        for (int col : kNumberCols) table.SetCell(col, row, "1");
    }
    for (int row = 1; row < table.RowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(FindPrinters(table, types[row - 1], "1"),
                  Entry(row, "printer " + std::to_string(row), "maker", "1", "1"));
    }
    EXPECT_EQ(FindPrinters(table, "\xff\xfe", "1"), "");
    EXPECT_EQ(FindPrinters(table, "", "1"), "");
}

}  // namespace
