#include "bench/SqlitePrinterDb.h"

#include <sqlite3.h>

#include <stdexcept>

#include "bench/SqlitePrinterSchema.h"
#include "catalog/Conversions.h"

namespace {

constexpr const char* kDelete = "DELETE FROM printers WHERE rowid = ?";
constexpr const char* kAddToPrices = "UPDATE printers SET price = price + ?";
constexpr const char* kSetName = "UPDATE printers SET name = ? WHERE rowid = ?";
constexpr const char* kSearch =
    "SELECT rowid, name, manufacturer, speed, price FROM printers "
    "WHERE type = ? AND quantity > 0 AND price <= ? ORDER BY rowid";

}  // namespace

TSqlitePrinterDb::TSqlitePrinterDb(const TTableGenerator& generator, int rows) {
    db_.Execute(kSqliteCreatePrinters);
    db_.Execute("BEGIN");
    insert_ = db_.Prepare(kSqliteInsertPrinter);
    for (int row = 1; row <= rows; ++row) Insert(row, generator.Row(row));
    db_.Execute("COMMIT");
    search_ = db_.Prepare(kSearch);
    delete_ = db_.Prepare(kDelete);
    addToPrices_ = db_.Prepare(kAddToPrices);
    setName_ = db_.Prepare(kSetName);
}

void TSqlitePrinterDb::Insert(int row, const TPrinter& printer) {
    // Bound with SQLITE_STATIC: the printer outlives the step that copies its texts.
    sqlite3_reset(insert_);
    BindPrinter(insert_, row, printer);
    if (sqlite3_step(insert_) != SQLITE_DONE) db_.Fail("insert");
}

void TSqlitePrinterDb::Delete(int row) {
    sqlite3_reset(delete_);
    sqlite3_bind_int64(delete_, 1, row);
    if (sqlite3_step(delete_) != SQLITE_DONE) db_.Fail("delete");
}

void TSqlitePrinterDb::AddToEveryPrice(int delta) {
    sqlite3_reset(addToPrices_);
    sqlite3_bind_int(addToPrices_, 1, delta);
    if (sqlite3_step(addToPrices_) != SQLITE_DONE) db_.Fail("update prices");
}

void TSqlitePrinterDb::SetName(int row, std::string_view name) {
    sqlite3_reset(setName_);
    BindText(setName_, 1, name);
    sqlite3_bind_int64(setName_, 2, row);
    if (sqlite3_step(setName_) != SQLITE_DONE) db_.Fail("update name");
}

std::string TSqlitePrinterDb::Find(std::string_view wantedType, std::string_view maxPrice) {
    sqlite3_reset(search_);
    BindText(search_, 1, wantedType);
    sqlite3_bind_int(search_, 2, StrToInt(maxPrice));

    std::string result;
    int step;
    while ((step = sqlite3_step(search_)) == SQLITE_ROW) {
        AppendInt(result, sqlite3_column_int(search_, 0));
        result.append(") ").append(ColumnText(search_, 1)).append("\r    ");
        result.append(ColumnText(search_, 2)).append(", ");
        AppendInt(result, sqlite3_column_int(search_, 3));
        result.append(" стр/мин, ");
        AppendInt(result, sqlite3_column_int(search_, 4));
        result.append(" руб\r\r");
    }
    if (step != SQLITE_DONE) db_.Fail("search");
    return result;
}

std::int64_t TSqlitePrinterDb::MemoryUsed() {
    return sqlite3_memory_used();
}
