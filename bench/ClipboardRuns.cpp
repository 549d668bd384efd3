#include "bench/ClipboardRuns.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "bench/SqliteTextTable.h"
#include "bench/TimedRuns.h"

std::vector<int> ClipboardSizes(int argc, char** argv) {
    std::vector<int> sizes = {100'000, 1'000'000};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("--rows=")) throw std::invalid_argument("unknown option");
        sizes = ParseSizes(arg.substr(7));
    }
    return sizes;
}

int Repetitions(int rows) {
    return rows >= 1'000'000 ? 3 : 5;
}

void Mismatch(int rows, const char* what) {
    std::fprintf(stderr, "%d rows: %s\n", rows, what);
    std::exit(EXIT_FAILURE);
}

double SqliteLoadSeconds(std::string_view text, int repetitions) {
    std::unique_ptr<TSqliteTextTable> db;
    return MedianSeconds(
        repetitions, [&] { db = std::make_unique<TSqliteTextTable>(); }, [&] { db->Load(text); },
        [&] { db.reset(); });
}

double SqliteSelectSeconds(TSqliteTextTable& db, std::string_view text, int rows, int repetitions) {
    if (db.Select(1, rows) != text) Mismatch(rows, "SQLite's SELECT differs from the text");
    const auto nothing = [] {};
    return MedianSeconds(
        repetitions, nothing, [&] { benchmark::DoNotOptimize(db.Select(1, rows)); }, nothing);
}
