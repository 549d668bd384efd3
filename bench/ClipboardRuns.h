// What the clipboard benchmarks share: their `--rows` option and default sizes, how often they
// time each step, how they stop when two sides disagree, SQLite's side of the comparison in
// process, loading the text and selecting it back, and the rows of their results table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TSqliteTextTable;

// One table size's median seconds, ours beside SQLite's; copyWithHtml below 0 when not measured.
struct TClipboardFigures {
    int rows = 0;
    double paste = 0, sqliteLoad = 0, copy = 0, sqliteSelect = 0, copyWithHtml = -1;
};

// The table sizes from `--rows=N[,N...]`, the only option (100000,1000000 when none is
// given). Throws std::invalid_argument for any other option and what ParseSizes throws.
std::vector<int> ClipboardSizes(int argc, char** argv);

// Rows 1 to `rows` of the generated catalogue as the tab-separated text that CellsAsText gives.
std::string CatalogueText(int rows);

// The runs of each timed step at a table of `rows` rows: fewer for the largest tables.
int Repetitions(int rows);

// Prints "<rows> rows: <what>" to stderr and ends the benchmark with a failure.
[[noreturn]] void Mismatch(int rows, const char* what);

// The median seconds of loading `text` into a fresh database, the database made and dropped
// untimed around each load.
double SqliteLoadSeconds(std::string_view text, int repetitions);

// The median seconds of deleting rows 1 to `rows` of a database that `text` was loaded into, and
// of loading `text` again into the database so emptied: SQLite's side of undoing and redoing a
// paste. Each run on a fresh database, made untimed.
double SqliteDeleteSeconds(std::string_view text, int rows, int repetitions);
double SqliteReloadSeconds(std::string_view text, int rows, int repetitions);

// The median seconds of selecting rows 1 to `rows` of `db` back as text, after checking once
// that the SELECT gives `text`.
double SqliteSelectSeconds(TSqliteTextTable& db, std::string_view text, int rows, int repetitions);

// Undoing and redoing a paste, against SQLite deleting the rows and loading them again; where
// measured (not below 0), the paste as the history records it, against SQLite's load.
struct TUndoFigures {
    int rows = 0;
    double undo = 0, sqliteDelete = 0, redo = 0, sqliteReload = 0;
    double recordedPaste = -1, sqliteLoad = 0;
};

// Prints one Markdown table row a size: rows, undo ms, SQLite's delete ms, their ratio, redo ms,
// SQLite's reload ms, their ratio, and the recorded paste's ms and its ratio to SQLite's load
// where measured. Returns whether every ratio is at most `limit`.
bool PrintUndoRows(const std::vector<TUndoFigures>& all, double limit);

// Prints one Markdown table row a size: rows, paste ms, SQLite's load ms, their ratio, copy ms,
// SQLite's select ms, their ratio, and copy with HTML ms where measured. Returns whether every
// paste ratio is at most `pasteLimit` and every copy ratio at most `copyLimit`.
bool PrintClipboardRows(const std::vector<TClipboardFigures>& all, double pasteLimit,
                        double copyLimit);
