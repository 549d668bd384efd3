// Reads arbitrary bytes as clipboard text, and writes arbitrary cells out as text and back.
// Pasting never fails but by refusing (EPasteError) and then changes nothing; what a paste wrote
// copies out as a text that pastes back to the same cells; and any block of cells copied out
// pastes back to the same cells, byte for byte. The HTML of any text is made without failing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/TableText.h"
#include "tests/support/SamplePrinters.h"

namespace {

[[noreturn]] void Fail() {
    std::abort();
}

// Every cell of the block, row by row.
std::vector<std::string> Cells(const TPrinterTable& table, const TCellRange& block) {
    std::vector<std::string> cells;
    for (int row = block.firstRow; row <= block.lastRow; ++row) {
        for (int col = block.firstCol; col <= block.lastCol; ++col)
            cells.emplace_back(table.Cell(col, row));
    }
    return cells;
}

// Pastes `text` at (col, row) of a sample table and checks the paste as the header above says.
void PasteAnyText(std::string_view text, int col, int row) {
    TPrinterTable table;
    FillTable(table);
    const TCellRange samples{0, 1, kPrinterColumnCount - 1, kSampleRowCount};
    const std::vector<std::string> before = Cells(table, samples);
    TCellRange pasted;
    try {
        pasted = PasteText(table, col, row, text);
    } catch (const EPasteError&) {
        if (table.RowCount() != 3 || Cells(table, samples) != before) Fail();
        return;
    }
    if (pasted.Empty()) {
        if (!text.empty()) Fail();
        return;
    }
    if (pasted.firstCol != col || pasted.firstRow != row || table.RowCount() <= pasted.lastRow)
        Fail();
    // Copied out and pasted elsewhere, the cells are the same.
    const std::string copied = CellsAsText(table, pasted);
    TPrinterTable again;
    const TCellRange back = PasteText(again, col, row, copied);
    if (back != pasted || Cells(again, back) != Cells(table, pasted)) Fail();
    (void)TableTextAsHtml(text);
}

// Cells made of the input's bytes, a 0xFF ending each cell and a 0xFE each row, written into a
// table block, copied out and pasted back.
void CopyAnyCells(std::string_view bytes, int col) {
    TPrinterTable table;
    const int width = kPrinterColumnCount - col;
    int row = 1;
    int c = 0;
    std::string cell;
    for (const char byte : bytes) {
        if (byte == '\xFF' || byte == '\xFE') {
            if (c < width) table.SetCell(col + c, row, cell);
            cell.clear();
            ++c;
            if (byte == '\xFE') {
                ++row;
                c = 0;
            }
        } else {
            cell.push_back(byte);
        }
    }
    if (c < width) table.SetCell(col + c, row, cell);
    const TCellRange block{col, 1, kPrinterColumnCount - 1, row};
    const std::string text = CellsAsText(table, block);
    TPrinterTable again;
    const TCellRange back = PasteText(again, col, 1, text);
    if (back != block || Cells(again, block) != Cells(table, block)) Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t head = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const int col = head % kPrinterColumnCount;
    if (head & 0x80) {
        CopyAnyCells(rest, col);
    } else {
        // Now and then a row far down, in a block of rows of its own.
        PasteAnyText(rest, col, head & 0x40 ? 1000 : 1 + (head >> 3) % 8);
    }
    return 0;
}
