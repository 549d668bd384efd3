#include "catalog/PrinterPage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <utility>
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

// A page that ran out of type numbers: types "t0" to "t299", so that the last ones are kept in
// their rows although they are short.
TPrinterPage ManyTypesPage() {
    TPrinterPage page;
    for (int row = 0; row < kRows; ++row) {
        const std::string type = "t" + std::to_string(row + 44);
        const std::array<std::string_view, kPrinterColumnCount> texts = {"n", "",  type,
                                                                         "2", "x", "7"};
        page.SetCells(row, 0, texts);
    }
    return page;
}

// Rows copied as they are read as they did where they came from, and the search finds them by
// their types: numbered anew in the page they join, or kept in the row where they must be.
TEST(PrinterPage, CopiedRowsReadAndAreFoundAsTheirSources) {
    const TPrinterPage mixed = MixedPage(true);
    const TPrinterPage plain = MixedPage(false);
    const TPrinterPage many = ManyTypesPage();
    // Rows of the target page in turn, each from a source and its first row.
    const struct {
        int line;
        std::vector<std::tuple<const TPrinterPage*, int, int>> runs;  // source, from, count
    } cases[] = {
        {__LINE__, {{&mixed, 3, 253}, {&plain, 0, 3}}},
        {__LINE__, {{&plain, 0, kRows}}},
        {__LINE__, {{&many, 10, 100}, {&mixed, 0, 156}}},
        {__LINE__, {{&mixed, 100, 50}, {&many, 0, 206}}},
        {__LINE__, {{&many, 200, 56}, {&many, 0, 200}}},
    };
    const auto any = [](std::int32_t, std::int32_t, std::int32_t) { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TPrinterPage page;
        std::vector<std::pair<const TPrinterPage*, int>> sources;
        for (const auto& [source, from, count] : c.runs) {
            page.CopyRows(static_cast<int>(sources.size()), *source, from, count);
            for (int i = 0; i < count; ++i) sources.emplace_back(source, from + i);
        }
        std::vector<std::string> types{"Лазерный", "", std::string(100, 'L'), "t50", "t299"};
        for (int row = 0; row < kRows; ++row) {
            SCOPED_TRACE(row);
            const auto [source, sourceRow] = sources[row];
            TPrinterRow copied, original;
            page.ReadRow(row, copied);
            source->ReadRow(sourceRow, original);
            EXPECT_EQ(copied.texts, original.texts);
            EXPECT_EQ(copied.numbers, original.numbers);
            EXPECT_EQ(copied.parsed, original.parsed);
            EXPECT_EQ(page.FirstUnreadableRow(row) == row,
                      source->FirstUnreadableRow(sourceRow) == sourceRow);
            EXPECT_EQ(page.NameAndManufacturer(row), source->NameAndManufacturer(sourceRow));
        }
        for (const std::string& type : types)
            EXPECT_EQ(Selected(page, type, 0, kRows, any), Expected(page, type, 0, kRows, any));
    }
}

// Rows written in any order, rewritten longer, shorter or empty, partly or whole, and rows
// copied in after them read back as written, whether the rows after them hold bytes or not.
TEST(PrinterPage, RowsReadAsWrittenInAnyOrder) {
    using TTexts = std::array<std::string, kPrinterColumnCount>;
    // The texts of a row's `version`th write: 0 empties it; long ones take more than a byte for
    // their lengths and more than the page's stack buffer for the row.
    const auto textsOf = [](int row, int version) {
        if (version == 0) return TTexts{};
        const std::string name = "n" + std::to_string(row) + "." + std::to_string(version);
        return TTexts{version % 4 == 3 ? name + std::string(300, 'x') : name,
                      version % 2 ? "maker" : "",
                      version % 3 == 0 ? "Лазерный" : "t" + std::to_string(version),
                      std::to_string(row),
                      version % 5 == 0 ? "x" : std::to_string(version * 100),
                      "1"};
    };
    const struct {
        int line;
        std::vector<std::pair<int, int>> writes;  // row, version; -row - 1: columns 3 and 4 only
    } cases[] = {
        // In order, as a paste writes: then the middle, the first and the last row rewritten.
        {__LINE__, {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 5}, {2, 4}, {1, 0}, {0, 3}, {4, 1}}},
        // Out of order, with gaps: rows before the last one written, and after it.
        {__LINE__, {{200, 1}, {3, 2}, {10, 3}, {0, 4}, {255, 5}, {5, 6}, {201, 7}, {254, 1}}},
        // The last row emptied, then rows written after it and into it again.
        {__LINE__, {{7, 1}, {8, 2}, {8, 0}, {9, 3}, {8, 4}, {9, 0}, {7, 0}, {12, 5}, {6, 6}}},
        // Only some cells of rows never written, written, and emptied.
        {__LINE__, {{-21, 2}, {20, 1}, {-21, 3}, {-20, 4}, {21, 0}, {-22, 5}, {22, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TPrinterPage page;
        std::vector<TTexts> model(kRows);
        const auto write = [&](int row, int version) {
            const bool part = row < 0;
            if (part) row = -row - 1;
            const TTexts texts = textsOf(row, version);
            const int first = part ? 3 : 0;
            const int count = part ? 2 : kPrinterColumnCount;
            std::array<std::string_view, kPrinterColumnCount> views;
            for (int i = 0; i < count; ++i) views[i] = model[row][first + i] = texts[first + i];
            page.SetCells(row, first, std::span(views.data(), static_cast<std::size_t>(count)));
        };
        const auto check = [&](const TPrinterPage& read, int offset) {
            for (int row = 0; row + offset < kRows; ++row) {
                SCOPED_TRACE(row);
                TPrinterRow texts;
                read.ReadRow(row + offset, texts);
                for (int col = 0; col < kPrinterColumnCount; ++col)
                    EXPECT_EQ(texts.texts[col], model[row][col]) << "column " << col;
                EXPECT_EQ(
                    read.NameAndManufacturer(row + offset),
                    std::pair(std::string_view(model[row][0]), std::string_view(model[row][1])));
                for (const auto& [first, last] : {std::pair{0, 5}, {1, 1}, {2, 2}, {3, 4}}) {
                    bool held = false;
                    for (int col = first; col <= last; ++col) held |= !model[row][col].empty();
                    EXPECT_EQ(read.HasText(row + offset, first, last), held)
                        << "columns " << first << ".." << last;
                }
            }
        };
        for (const auto& [row, version] : c.writes) {
            write(row, version);
            check(page, 0);
        }
        // Copied after rows of its own, with a gap between: the page reads the same.
        TPrinterPage copy;
        const std::array<std::string_view, kPrinterColumnCount> first = {"a", "b", "c",
                                                                         "1", "2", "3"};
        copy.SetCells(0, 0, first);
        copy.CopyRows(3, page, 0, kRows - 3);
        check(copy, 3);
        TPrinterRow head;
        copy.ReadRow(0, head);
        EXPECT_EQ(head.texts[0], "a");
        EXPECT_FALSE(copy.HasText(1, 0, 5));
        EXPECT_FALSE(copy.HasText(2, 0, 5));
    }
}

// A block written row by row in order, as a paste writes it, makes room for the rows to come,
// but a lone row does not take room for a whole block, and a full block ends near its bytes.
TEST(PrinterPage, KeepsAboutWhatItsRowsHold) {
    const std::array<std::string_view, kPrinterColumnCount> texts = {
        "Принтер HP LaserJet Pro P1102S", "HP", "Лазерный", "18", "5599", "3"};
    std::size_t rowBytes = 0;  // its lengths and texts, the type kept once for the block
    for (int col = 0; col < kPrinterColumnCount; ++col)
        rowBytes += 1 + (col == kTypeCol ? 0 : texts[col].size());
    const std::size_t empty = TPrinterPage().Bytes();
    TPrinterPage page;
    page.SetCells(0, 0, texts);
    EXPECT_LT(page.Bytes() - empty, 4 * rowBytes + 200);
    for (int row = 1; row < kRows; ++row) page.SetCells(row, 0, texts);
    EXPECT_LT(page.Bytes() - empty, kRows * rowBytes * 9 / 8 + 200);
}

}  // namespace
