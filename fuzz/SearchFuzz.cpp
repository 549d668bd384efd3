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
#include "catalog/Text.h"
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

// One search of `table` checked against the rule, and the snapshot against the rows it read.
void SearchAndCheck(TInput& input, const TPrinterTable& table,
                    const std::vector<std::vector<std::string>>& rows) {
    const int writtenRows = static_cast<int>(rows.size()) - 1;
    const auto cellsOf = [&](int row) {
        return row <= writtenRows ? rows[row] : std::vector<std::string>(kPrinterColumnCount);
    };
    const std::string wantedType = input.Text();
    const std::string maxPrice = input.Text();

    // The rule: every number of every row in view, in order, then the maximum; then the matches.
    std::string expectedText;
    std::string expectedError;
    int failedRow = table.RowCount();
    for (int row = 1; row < table.RowCount() && expectedError.empty(); ++row) {
        const std::vector<std::string> cells = cellsOf(row);
        for (const int col : kNumberCols) {
            if (!TryConvert(cells[col])) {
                expectedError = "'" + cells[col] + "' is not a valid integer value";
                failedRow = row;
                break;
            }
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
    }
    if (PrinterArray.size() != static_cast<std::size_t>(table.RowCount())) std::abort();
    // Every row read before a failure is in its slot whole; the slots after it are empty or
    // hold what an earlier search left.
    for (int row = 1; row < failedRow; ++row) {
        const std::vector<std::string> cells = cellsOf(row);
        const TPrinter& printer = PrinterArray[row];
        if (printer.Name != cells[kNameCol] || printer.Manufacturer != cells[kMakerCol] ||
            printer.PrinterType != cells[kTypeCol] || printer.Speed != StrToInt(cells[kSpeedCol]) ||
            printer.Price != StrToInt(cells[kPriceCol]) ||
            printer.Quantity != StrToInt(cells[kQuantityCol])) {
            std::abort();
        }
    }
    if (failedRow < table.RowCount() &&
        PrinterArray[failedRow].Name != cellsOf(failedRow)[kNameCol]) {
        std::abort();
    }
    const std::size_t live = TTextArena::LiveBytes();
    if (TTextArena::UsedBytes() - live > live + TTextArena::kWasteAllowance) std::abort();
}

}  // namespace

// The snapshot outlives each input, so a search may start from any earlier one's records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInput input(data, size);
    TPrinterTable table;
    table.SetRowCount(1 + input.Byte() % 6);
    const int writtenRows = input.Byte() % 8;  // may stop short of RowCount or pass it
    std::vector<std::vector<std::string>> rows(writtenRows + 1,
                                               std::vector<std::string>(kPrinterColumnCount));
    for (int row = 1; row <= writtenRows; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            rows[row][col] = input.Text();
            table.SetCell(col, row, rows[row][col]);
        }
    }
    // Up to three searches, with edits before each as a user retyping cells would make them,
    // and rows added or removed at the end.
    for (int round = 1 + input.Byte() % 3; round > 0; --round) {
        for (int edits = input.Byte() % 8; edits > 0 && writtenRows > 0; --edits) {
            const int row = 1 + input.Byte() % writtenRows;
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
