// Builds a small table from arbitrary bytes, searches it a few times with edits in between, and
// checks the matches, the error and the snapshot against a plain restatement of the search rule.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Conversions.h"
#include "catalog/Exceptions.h"
#include "catalog/PrinterSearch.h"
#include "tests/support/SamplePrinters.h"

namespace {

// Reads short texts from the input; a few fixed ones make matches and valid numbers likely.
class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::string Text() {
        static const char* const kCommon[] = {
            "", "Лазерный", "Струйный", "0", "1", "-1", "5599", " 42", "$1F", "2147483648", "x"};
        const std::uint8_t head = Byte();
        if (head < 128) return kCommon[head % std::size(kCommon)];
        std::string text;
        for (int length = head % 12; length > 0 && pos_ < size_; --length) {
            text.push_back(static_cast<char>(Byte()));
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::optional<std::int32_t> TryConvert(const std::string& text) {
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// The snapshot as the rule keeps it: a plain array of records, resized and filled slot by slot.
// It outlives each input, as PrinterArray does.
std::vector<TPrinter> expectedArray;

// One search of `table` checked against the rule, and the snapshot against the rule's own.
void SearchAndCheck(TInput& input, const TPrinterTable& table,
                    const std::vector<std::vector<std::string>>& rows) {
    const int writtenRows = static_cast<int>(rows.size()) - 1;
    const auto cellsOf = [&](int row) {
        return row <= writtenRows ? rows[row] : std::vector<std::string>(kPrinterColumnCount);
    };
    const std::string wantedType = input.Text();
    const std::string maxPrice = input.Text();

    // The rule: every row in view copied in order, its numbers converted, until one fails; then
    // the maximum; then the matches.
    std::string expectedText;
    std::string expectedError;
    std::optional<TCellAddress> expectedCell;
    expectedArray.resize(static_cast<std::size_t>(table.RowCount()));
    for (int row = 1; row < table.RowCount() && expectedError.empty(); ++row) {
        const std::vector<std::string> cells = cellsOf(row);
        TPrinter& slot = expectedArray[row];
        slot.Name = cells[kNameCol];
        slot.Manufacturer = cells[kMakerCol];
        slot.PrinterType = cells[kTypeCol];
        std::int32_t* const numbers[] = {&slot.Speed, &slot.Price, &slot.Quantity};
        for (int i = 0; i < 3; ++i) {
            const int col = kNumberCols[i];
            const std::optional<std::int32_t> number = TryConvert(cells[col]);
            if (!number) {
                expectedError = "'" + cells[col] + "' is not a valid integer value";
                expectedCell = TCellAddress{col, row};
                break;
            }
            *numbers[i] = *number;
        }
    }
    std::optional<std::int32_t> maximum;
    if (expectedError.empty()) {
        maximum = TryConvert(maxPrice);
        if (!maximum) expectedError = "'" + maxPrice + "' is not a valid integer value";
    }
    if (expectedError.empty()) {
        for (int row = 1; row < table.RowCount(); ++row) {
            const std::vector<std::string> cells = cellsOf(row);
            const std::int32_t price = StrToInt(cells[kPriceCol]);
            if (cells[kTypeCol] == wantedType && StrToInt(cells[kQuantityCol]) > 0 &&
                price <= *maximum) {
                expectedText +=
                    Entry(row, cells[kNameCol], cells[kMakerCol],
                          std::to_string(StrToInt(cells[kSpeedCol])), std::to_string(price));
            }
        }
    }

    try {
        const std::string text = FindPrinters(table, wantedType, maxPrice);
        if (!expectedError.empty() || text != expectedText) std::abort();
    } catch (const EConvertError& e) {
        if (e.Message() != expectedError) std::abort();
        if (e.Cell() != expectedCell) std::abort();
    }
    if (PrinterArray.size() != expectedArray.size()) std::abort();
    for (std::size_t slot = 0; slot < expectedArray.size(); ++slot) {
        if (PrinterArray[slot] != expectedArray[slot]) std::abort();
    }
}

}  // namespace

// The snapshot outlives each input, so a search may start from any earlier one's records. Now
// and then the rows from the input come after a run of valid ones that fills the table's first
// block of rows, so that searches and edits cross from one block into the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInput input(data, size);
    TPrinterTable table;
    const int filled = input.Byte() % 16 == 0 ? 250 : 0;
    table.SetRowCount(1 + filled + input.Byte() % 6);
    const int writtenRows = filled + input.Byte() % 8;  // may stop short of RowCount or pass it
    std::vector<std::vector<std::string>> rows(writtenRows + 1,
                                               std::vector<std::string>(kPrinterColumnCount));
    for (int row = 1; row <= writtenRows; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            rows[row][col] =
                row <= filled ? std::string(col == kTypeCol ? "Лазерный" : "1") : input.Text();
            table.SetCell(col, row, rows[row][col]);
        }
    }
    // Up to three searches, with edits before each as a user retyping cells would make them,
    // and rows added or removed at the end.
    for (int round = 1 + input.Byte() % 3; round > 0; --round) {
        for (int edits = input.Byte() % 8; edits > 0 && writtenRows > 0; --edits) {
            const int row = 1 + (input.Byte() * 7 + input.Byte()) % writtenRows;
            const int col = input.Byte() % kPrinterColumnCount;
            rows[row][col] = input.Text();
            table.SetCell(col, row, rows[row][col]);
        }
        switch (input.Byte() % 4) {
            case 1:
                AddRow(table);
                break;
            case 2:
                DeleteRow(table);
                break;
            default:
                break;
        }
        SearchAndCheck(input, table, rows);
    }
    return 0;
}
