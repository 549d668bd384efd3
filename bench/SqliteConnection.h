// An in-memory SQLite database on one thread, for the benchmarks' SQLite peers: it opens the
// database, runs and prepares statements, and turns every failure into std::runtime_error with
// SQLite's message. The statements it prepared are finalized with it. It knows no schema.
// Beside it, how both peers hand texts to statements and read them back.
#pragma once

#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TSqliteConnection {
public:
    // A new, empty in-memory database without mutexes, the fastest mode SQLite offers.
    TSqliteConnection();
    ~TSqliteConnection();
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;

    sqlite3* Handle() const { return db_; }
    void Execute(const char* sql);
    // A statement that stays valid until the connection goes.
    sqlite3_stmt* Prepare(const char* sql);
    // Throws std::runtime_error for `what` with SQLite's last message.
    [[noreturn]] void Fail(const char* what) const;

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

// Binds `text` to parameter `index` without copying it: the text must outlive the next step.
void BindText(sqlite3_stmt* statement, int index, std::string_view text);

// The text in column `column` of the statement's current row, valid until the next step.
std::string_view ColumnText(sqlite3_stmt* statement, int column);
