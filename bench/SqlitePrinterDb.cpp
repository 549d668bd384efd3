#include "bench/SqlitePrinterDb.h"

#include <sqlite3.h>

#include <stdexcept>

#include "catalog/Conversions.h"

namespace {

constexpr const char* kCreate =
    "CREATE TABLE printers(name TEXT, manufacturer TEXT, type TEXT, speed INTEGER, "
    "price INTEGER, quantity INTEGER)";
constexpr const char* kInsert =
    "INSERT INTO printers(rowid, name, manufacturer, type, speed, price, quantity) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kDelete = "DELETE FROM printers WHERE rowid = ?";
constexpr const char* kAddToPrices = "UPDATE printers SET price = price + ?";
constexpr const char* kSetName = "UPDATE printers SET name = ? WHERE rowid = ?";
constexpr const char* kSearch =
    "SELECT rowid, name, manufacturer, speed, price FROM printers "
    "WHERE type = ? AND quantity > 0 AND price <= ? ORDER BY rowid";

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

TSqlitePrinterDb::TSqlitePrinterDb(const TTableGenerator& generator, int rows) {
    // One thread only: no mutexes, the fastest mode SQLite offers.
    if (sqlite3_open_v2(":memory:", &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("sqlite: opening :memory: failed: " + message);
    }
    try {
        Execute(kCreate);
        Execute("BEGIN");
        insert_ = Prepare(kInsert);
        for (int row = 1; row <= rows; ++row) Insert(row, generator.Row(row));
        Execute("COMMIT");
        search_ = Prepare(kSearch);
        delete_ = Prepare(kDelete);
        addToPrices_ = Prepare(kAddToPrices);
        setName_ = Prepare(kSetName);
    } catch (...) {
        Close();
        throw;
    }
}

TSqlitePrinterDb::~TSqlitePrinterDb() {
    Close();
}

void TSqlitePrinterDb::Close() noexcept {
    for (sqlite3_stmt* statement : {insert_, search_, delete_, addToPrices_, setName_}) {
        sqlite3_finalize(statement);  // a statement never prepared is null, which it ignores
    }
    sqlite3_close_v2(db_);
}

void TSqlitePrinterDb::Insert(int row, const TPrinter& printer) {
    // Bound with SQLITE_STATIC: the printer outlives the step that copies its texts.
    sqlite3_reset(insert_);
    sqlite3_bind_int64(insert_, 1, row);
    BindText(insert_, 2, printer.Name);
    BindText(insert_, 3, printer.Manufacturer);
    BindText(insert_, 4, printer.PrinterType);
    sqlite3_bind_int(insert_, 5, printer.Speed);
    sqlite3_bind_int(insert_, 6, printer.Price);
    sqlite3_bind_int(insert_, 7, printer.Quantity);
    if (sqlite3_step(insert_) != SQLITE_DONE) Fail("insert");
}

void TSqlitePrinterDb::Delete(int row) {
    sqlite3_reset(delete_);
    sqlite3_bind_int64(delete_, 1, row);
    if (sqlite3_step(delete_) != SQLITE_DONE) Fail("delete");
}

void TSqlitePrinterDb::AddToEveryPrice(int delta) {
    sqlite3_reset(addToPrices_);
    sqlite3_bind_int(addToPrices_, 1, delta);
    if (sqlite3_step(addToPrices_) != SQLITE_DONE) Fail("update prices");
}

void TSqlitePrinterDb::SetName(int row, std::string_view name) {
    sqlite3_reset(setName_);
    BindText(setName_, 1, name);
    sqlite3_bind_int64(setName_, 2, row);
    if (sqlite3_step(setName_) != SQLITE_DONE) Fail("update name");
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
    if (step != SQLITE_DONE) Fail("search");
    return result;
}

std::int64_t TSqlitePrinterDb::MemoryUsed() {
    return sqlite3_memory_used();
}

void TSqlitePrinterDb::Execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
}

sqlite3_stmt* TSqlitePrinterDb::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) Fail(sql);
    return statement;
}

void TSqlitePrinterDb::Fail(const char* what) const {
    throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db_));
}
