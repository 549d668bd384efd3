// What the two clipboard benchmarks share: their `--rows` option and default sizes, how often
// they time each step, how they stop when two sides disagree, and SQLite's side of the
// comparison, loading the text and selecting it back, timed alike in both.
#pragma once

#include <string_view>
#include <vector>

class TSqliteTextTable;

// The table sizes from `--rows=N[,N...]`, the only option (100000,1000000 when none is
// given). Throws std::invalid_argument for any other option and what ParseSizes throws.
std::vector<int> ClipboardSizes(int argc, char** argv);

// The runs of each timed step at a table of `rows` rows: fewer for the largest tables.
int Repetitions(int rows);

// Prints "<rows> rows: <what>" to stderr and ends the benchmark with a failure.
[[noreturn]] void Mismatch(int rows, const char* what);

// The median seconds of loading `text` into a fresh database, the database made and dropped
// untimed around each load.
double SqliteLoadSeconds(std::string_view text, int repetitions);

// The median seconds of selecting rows 1 to `rows` of `db` back as text, after checking once
// that the SELECT gives `text`.
double SqliteSelectSeconds(TSqliteTextTable& db, std::string_view text, int rows, int repetitions);
