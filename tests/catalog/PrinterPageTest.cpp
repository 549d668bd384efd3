#include "catalog/PrinterPage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/PrinterRow.h"

namespace {

constexpr int kRows = TPrinterPage::kRows;
constexpr int kTypeCol = ColumnIndex(TPrinterColumn::PrinterType);

// SelectRows' contract, row by row: the type compared with the row's text, the numbers as the
// page read them.
template <typename Test>
std::vector<int> Expected(const TPrinterPage& page, std::string_view type, int from, int to,
                          Test test) {
    std::vector<int> rows;
    for (int row = from; row < to; ++row) {
        TPrinterRow read;
        page.ReadRow(row, read);
        if (read.texts[kTypeCol] == type &&
            test(page.Number(row, TPrinterColumn::Speed), page.Number(row, TPrinterColumn::Price),
                 page.Number(row, TPrinterColumn::Quantity))) {
            rows.push_back(row);
        }
    }
    return rows;
}

template <typename Test>
std::vector<int> Selected(const TPrinterPage& page, std::string_view type, int from, int to,
                          Test test) {
    std::array<std::uint8_t, kRows> rows;
    const int count = page.SelectRows(type, from, to, test, rows);
    return std::vector<int>(rows.begin(), rows.begin() + count);
}

// A page of every kind of row the search meets: rows never written, numbered types, the empty
// type, types kept in the row (too long to share), and rows whose numbers are not integers.
TPrinterPage MixedPage(bool withInlineTypes) {
    TPrinterPage page;
    const std::string longType(100, 'L');
    for (int row = 0; row < kRows; ++row) {
        if (row % 5 == 4) continue;  // never written
        std::string type = row % 3 == 0 ? "Лазерный" : row % 3 == 1 ? "Струйный" : "";
        if (withInlineTypes && row % 7 == 0) type = longType;
        const std::string price = std::to_string(row * 10);
        const std::string quantity = row % 11 == 0 ? "x" : std::to_string(row % 4);
        const std::array<std::string_view, kPrinterColumnCount> texts = {"name", "maker", type,
                                                                         "1",    price,   quantity};
        page.SetCells(row, 0, texts);
    }
    return page;
}

TEST(PrinterPage, SelectRowsAgreesWithTheRowsTexts) {
    const auto inStock = [](std::int32_t, std::int32_t price, std::int32_t quantity) {
        return (quantity > 0) & (price <= 2000);
    };
    const auto any = [](std::int32_t, std::int32_t, std::int32_t) { return true; };
    for (const bool withInlineTypes : {false, true}) {
        SCOPED_TRACE(withInlineTypes ? "with types kept in rows" : "every type numbered");
        const TPrinterPage page = MixedPage(withInlineTypes);
        for (const std::string& type : std::vector<std::string>{"Лазерный", "Струйный", "",
                                                                std::string(100, 'L'), "absent"}) {
            SCOPED_TRACE("type \"" + type.substr(0, 10) + "\"");
            for (const auto& [from, to] :
                 {std::pair{0, kRows}, {1, kRows}, {3, 70}, {64, 128}, {200, 201}, {5, 5}}) {
                SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
                EXPECT_EQ(Selected(page, type, from, to, inStock),
                          Expected(page, type, from, to, inStock));
                EXPECT_EQ(Selected(page, type, from, to, any), Expected(page, type, from, to, any));
            }
        }
    }
}

// A row never written has the empty type, as Cell reads it: asked for "", it is found beside
// the written rows whose type is empty.
TEST(PrinterPage, RowsNeverWrittenHaveTheEmptyType) {
    TPrinterPage page;
    const std::array<std::string_view, kPrinterColumnCount> texts = {"n", "m", "", "1", "1", "1"};
    page.SetCells(1, 0, texts);
    const auto any = [](std::int32_t, std::int32_t, std::int32_t) { return true; };
    EXPECT_EQ(Selected(page, "", 0, 3, any), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Selected(page, "n", 0, 3, any), std::vector<int>{});
}

}  // namespace
