#include "bench/SqliteTextTable.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "bench/SqlitePrinterSchema.h"
#include "catalog/Conversions.h"
#include "catalog/PrinterColumn.h"
#include "catalog/TableText.h"

namespace {

// A text cell as the clipboard quotes it: between double quotes, its own doubled, when it holds
// a tab, a line break or a double quote.
std::string Quoted(const std::string& column) {
    return "CASE WHEN instr(" + column + ", char(9)) OR instr(" + column + ", char(10)) OR instr(" +
           column + ", char(13)) OR instr(" + column + ", '\"') THEN '\"' || replace(" + column +
           ", '\"', '\"\"') || '\"' ELSE " + column + " END";
}

// One row's text, as CellsAsText writes it.
std::string SelectSql() {
    return "SELECT " + Quoted("name") + " || char(9) || " + Quoted("manufacturer") +
           " || char(9) || " + Quoted("type") +
           " || char(9) || speed || char(9) || price || char(9) || quantity || char(10) "
           "FROM printers WHERE rowid BETWEEN ? AND ? ORDER BY rowid";
}

}  // namespace

TSqliteTextTable::TSqliteTextTable() {
    db_.Execute(kSqliteCreatePrinters);
    insert_ = db_.Prepare(kSqliteInsertPrinter);
    select_ = db_.Prepare(SelectSql().c_str());
    delete_ = db_.Prepare("DELETE FROM printers WHERE rowid BETWEEN ? AND ?");
}

void TSqliteTextTable::Load(std::string_view text) {
    db_.Execute("BEGIN");
    std::array<std::string_view, kPrinterColumnCount> cells;
    sqlite3_int64 row = 1;
    TTextRows rows(text);
    for (std::size_t count; (count = rows.Next(cells)) != 0; ++row) {
        if (count != kPrinterColumnCount) throw std::runtime_error("ragged row");
        sqlite3_bind_int64(insert_, 1, row);
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            const std::string_view cell = cells[col];
            std::int32_t number = 0;
            if (col >= ColumnIndex(TPrinterColumn::Speed) && TryStrToInt(cell, number)) {
                sqlite3_bind_int(insert_, col + 2, number);
            } else {
                BindText(insert_, col + 2, cell);
            }
        }
        if (sqlite3_step(insert_) != SQLITE_DONE) db_.Fail("insert");
        sqlite3_reset(insert_);
    }
    db_.Execute("COMMIT");
}

std::string TSqliteTextTable::Select(int firstRow, int lastRow) {
    std::string out;
    sqlite3_bind_int(select_, 1, firstRow);
    sqlite3_bind_int(select_, 2, lastRow);
    int step;
    while ((step = sqlite3_step(select_)) == SQLITE_ROW) out.append(ColumnText(select_, 0));
    if (step != SQLITE_DONE) db_.Fail("select");
    sqlite3_reset(select_);
    return out;
}

void TSqliteTextTable::Delete(int firstRow, int lastRow) {
    db_.Execute("BEGIN");
    sqlite3_bind_int(delete_, 1, firstRow);
    sqlite3_bind_int(delete_, 2, lastRow);
    if (sqlite3_step(delete_) != SQLITE_DONE) db_.Fail("delete");
    sqlite3_reset(delete_);
    db_.Execute("COMMIT");
}
