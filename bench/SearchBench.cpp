// FindPrinters against an in-memory SQLite database holding the same generated catalogue, at
// several table sizes, with a selective and a broad question; then a summary of the time
// ratios and of the bytes per row that the table, the search's snapshot and SQLite hold.
//
// Own option: --rows=N[,N...] picks the table sizes (default 10000,100000,1000000). Every
// Google Benchmark option works as usual; the default is 5 repetitions, medians reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/HeapUsage.h"
#include "bench/MedianReporter.h"
#include "bench/SqlitePrinterDb.h"
#include "bench/TableGenerator.h"
#include "catalog/Conversions.h"
#include "catalog/PrinterSearch.h"
#include "catalog/PrinterTable.h"

namespace {

constexpr std::uint64_t kSeed = 0x5EED'2024'0001;
constexpr int kBigTable = 1'000'000;

struct TQuestion {
    std::string label;
    std::string type;
    std::string maxPrice;
    int matches = 0;
};

// One table size with both stores built and what was measured while building them.
struct TCase {
    int rows = 0;
    std::unique_ptr<TPrinterTable> table;
    std::unique_ptr<TSqlitePrinterDb> db;
    std::vector<TQuestion> questions;
    double tableBytes = 0, snapshotBytes = 0, sqliteBytes = 0, sqliteReportedBytes = 0;
    double fillSeconds = 0, loadSeconds = 0, firstSearchSeconds = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BytesPerRow(std::size_t before, std::size_t after, int rows) {
    return (static_cast<double>(after) - static_cast<double>(before)) / rows;
}

// The maximum price at which about `share` of all rows are in-stock printers of `type`. Prices
// repeat, so of the two prices around the wanted count it takes the one that comes closer.
TQuestion Choose(const TTableGenerator& generator, int rows, std::string label,
                 std::string_view type, double share) {
    std::vector<std::int32_t> prices;
    for (int row = 1; row <= rows; ++row) {
        const TPrinter printer = generator.Row(row);
        if (printer.PrinterType == type && printer.Quantity > 0) prices.push_back(printer.Price);
    }
    if (prices.empty()) throw std::logic_error("no in-stock printer of the asked type");
    std::sort(prices.begin(), prices.end());
    const auto wanted =
        std::clamp<std::ptrdiff_t>(std::llround(share * rows), 1, std::ssize(prices));
    const std::int32_t above = prices[wanted - 1];
    const auto atAbove = std::upper_bound(prices.begin(), prices.end(), above) - prices.begin();
    const auto belowAbove = std::lower_bound(prices.begin(), prices.end(), above) - prices.begin();
    const bool takeBelow = belowAbove > 0 && wanted - belowAbove < atAbove - wanted;

    TQuestion question{std::move(label), std::string(type),
                       IntToStr(takeBelow ? prices[belowAbove - 1] : above)};
    question.matches = static_cast<int>(takeBelow ? belowAbove : atAbove);
    return question;
}

int EntryCount(std::string_view text) {
    int count = 0;
    for (std::size_t at = text.find("\r\r"); at != std::string_view::npos;
         at = text.find("\r\r", at + 2)) {
        ++count;
    }
    return count;
}

std::unique_ptr<TCase> BuildCase(int rows) {
    const TTableGenerator generator(kSeed);
    auto c = std::make_unique<TCase>();
    c->rows = rows;
    std::vector<TPrinter>().swap(PrinterArray);  // the last size's snapshot must not count

    std::size_t before = HeapInUse();
    auto start = std::chrono::steady_clock::now();
    c->table = std::make_unique<TPrinterTable>();
    generator.Fill(*c->table, rows);
    c->fillSeconds = SecondsSince(start);
    c->tableBytes = BytesPerRow(before, HeapInUse(), rows);

    before = HeapInUse();
    const auto sqliteBefore = TSqlitePrinterDb::MemoryUsed();
    start = std::chrono::steady_clock::now();
    c->db = std::make_unique<TSqlitePrinterDb>(generator, rows);
    c->loadSeconds = SecondsSince(start);
    c->sqliteBytes = BytesPerRow(before, HeapInUse(), rows);
    c->sqliteReportedBytes =
        static_cast<double>(TSqlitePrinterDb::MemoryUsed() - sqliteBefore) / rows;

    // About 1% of the rows: inkjets, priced near the bottom of their range. About 20%: lasers
    // up to a middling price.
    c->questions.push_back(Choose(generator, rows, "selective", "Струйный", 0.01));
    c->questions.push_back(Choose(generator, rows, "broad", "Лазерный", 0.20));

    before = HeapInUse();
    start = std::chrono::steady_clock::now();
    FindPrinters(*c->table, c->questions[0].type, c->questions[0].maxPrice);
    c->firstSearchSeconds = SecondsSince(start);
    c->snapshotBytes = BytesPerRow(before, HeapInUse(), rows);

    for (const TQuestion& question : c->questions) {
        const std::string ours = FindPrinters(*c->table, question.type, question.maxPrice);
        const std::string theirs = c->db->Find(question.type, question.maxPrice);
        if (ours != theirs || EntryCount(ours) != question.matches) {
            std::fprintf(stderr,
                         "%d rows, %s question: FindPrinters gave %zu bytes (%d entries), SQLite "
                         "%zu bytes (%d entries), %d expected\n",
                         rows, question.label.c_str(), ours.size(), EntryCount(ours), theirs.size(),
                         EntryCount(theirs), question.matches);
            std::exit(EXIT_FAILURE);
        }
    }
    return c;
}

std::string BenchName(std::string_view side, const TQuestion& question, int rows) {
    return std::string(side) + "/" + question.label + "/" + std::to_string(rows);
}

void RegisterCase(const TCase& c) {
    for (const TQuestion& question : c.questions) {
        // The snapshot is already warm: BuildCase searched this table.
        benchmark::RegisterBenchmark(BenchName("FindPrinters", question, c.rows).c_str(),
                                     [&c, &question](benchmark::State& state) {
                                         for (auto _ : state) {
                                             std::string text = FindPrinters(
                                                 *c.table, question.type, question.maxPrice);
                                             benchmark::DoNotOptimize(text);
                                         }
                                         state.SetItemsProcessed(state.iterations() * c.rows);
                                         state.counters["matches"] = question.matches;
                                     })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(BenchName("SQLite", question, c.rows).c_str(),
                                     [&c, &question](benchmark::State& state) {
                                         for (auto _ : state) {
                                             std::string text =
                                                 c.db->Find(question.type, question.maxPrice);
                                             benchmark::DoNotOptimize(text);
                                         }
                                         state.SetItemsProcessed(state.iterations() * c.rows);
                                         state.counters["matches"] = question.matches;
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}

void PrintSummary(const std::vector<std::unique_ptr<TCase>>& cases,
                  const TMedianReporter& reporter) {
    std::printf("\nSearch time, median of %d repetition(s), real time per search\n",
                reporter.Repetitions());
    std::printf("%9s  %-9s  %7s  %6s  %12s  %12s  %11s  %s\n", "rows", "question", "matches",
                "share", "FindPrinters", "SQLite", "ours/SQLite", "type, maximum");
    double worstBig = 0;
    bool sawBig = false;
    for (const auto& c : cases) {
        for (const TQuestion& question : c->questions) {
            const auto ours = reporter.Seconds(BenchName("FindPrinters", question, c->rows));
            const auto theirs = reporter.Seconds(BenchName("SQLite", question, c->rows));
            if (!ours || !theirs) continue;  // filtered out on the command line
            const double ratio = *ours / *theirs;
            if (c->rows == kBigTable) {
                sawBig = true;
                worstBig = std::max(worstBig, ratio);
            }
            std::printf("%9d  %-9s  %7d  %5.2f%%  %9.3f ms  %9.3f ms  %10.2fx  %s, %s\n", c->rows,
                        question.label.c_str(), question.matches,
                        100.0 * question.matches / c->rows, *ours * 1e3, *theirs * 1e3, ratio,
                        question.type.c_str(), question.maxPrice.c_str());
        }
    }
    std::printf("\nHeap bytes per row (mallinfo2 difference around building each)\n");
    std::printf("%9s  %9s  %9s  %9s  %12s  %21s\n", "rows", "table", "snapshot", "SQLite",
                "table/SQLite", "sqlite3_memory_used");
    double bigTableRatio = 0;
    for (const auto& c : cases) {
        const double ratio = c->tableBytes / c->sqliteBytes;
        if (c->rows == kBigTable) bigTableRatio = ratio;
        std::printf("%9d  %9.1f  %9.1f  %9.1f  %11.2fx  %21.1f\n", c->rows, c->tableBytes,
                    c->snapshotBytes, c->sqliteBytes, ratio, c->sqliteReportedBytes);
    }

    std::printf("\nBuilding, once (not part of the ratios)\n");
    std::printf("%9s  %14s  %14s  %24s\n", "rows", "fill table", "load SQLite",
                "first search (cold)");
    for (const auto& c : cases) {
        std::printf("%9d  %11.1f ms  %11.1f ms  %21.1f ms\n", c->rows, c->fillSeconds * 1e3,
                    c->loadSeconds * 1e3, c->firstSearchSeconds * 1e3);
    }

    const bool hasBigTable =
        std::any_of(cases.begin(), cases.end(), [](const auto& c) { return c->rows == kBigTable; });
    if (hasBigTable) {
        std::printf("\nAt 1000000 rows:\n");
        if (sawBig) {
            std::printf(
                "  search at most 1.0x SQLite on both questions (required): %s, worst %.3fx\n",
                Verdict(worstBig <= 1.0), worstBig);
            std::printf("  search at most 0.5x SQLite on both questions (aim): %s, worst %.3fx\n",
                        Verdict(worstBig <= 0.5), worstBig);
        }
        std::printf("  table bytes per row at most 1.5x SQLite's (aim): %s, %.3fx\n",
                    Verdict(bigTableRatio <= 1.5), bigTableRatio);
    }
}

std::vector<int> ParseSizes(std::string_view list) {
    std::vector<int> sizes;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const int rows = StrToInt(list.substr(0, comma));
        if (rows < 1) throw std::invalid_argument("--rows: every size must be at least 1");
        sizes.push_back(rows);
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {10'000, 100'000, kBigTable};
    // Our defaults go first so that the same options given on the command line win.
    std::vector<char*> args = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.push_back(repetitions.data());
    args.push_back(aggregates.data());
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg.starts_with("--rows=")) {
                sizes = ParseSizes(arg.substr(7));
            } else {
                args.push_back(argv[i]);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return EXIT_FAILURE;

    TMedianReporter reporter;
    std::vector<std::unique_ptr<TCase>> cases;
    for (const int rows : sizes) {
        std::printf("Building %d rows...\n", rows);
        std::fflush(stdout);
        std::unique_ptr<TCase>& c = cases.emplace_back(BuildCase(rows));
        RegisterCase(*c);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
        // Only the figures stay; the next size gets the memory.
        c->table.reset();
        c->db.reset();
    }
    PrintSummary(cases, reporter);
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
