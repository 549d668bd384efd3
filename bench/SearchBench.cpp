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
#include <map>
#include <memory>
#include <optional>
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
constexpr int kNameCol = ColumnIndex(TPrinterColumn::Name);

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
    TPrinter addedRow;                     // row rows + 1, written into the table beyond RowCount
    std::string originalName, editedName;  // the two texts of the name that one-cell toggles
    double tableBytes = 0, sqliteBytes = 0, sqliteReportedBytes = 0;
    double snapshotUsedBytes = 0, snapshotReservedBytes = 0;
    double fillSeconds = 0, loadSeconds = 0, firstSearchSeconds = 0;
    // How far each side's prices stand from the generated ones; each benchmark puts them back.
    int ourPriceOffset = 0, sqlitePriceOffset = 0;

    // The row whose name the one-cell edit toggles: the middle one.
    int EditedRow() const { return rows / 2 + 1; }
};

// What happened to the table just before the measured search. Each is measured for both sides,
// except the first search, whose SQLite peer is the repeated query: SQLite keeps no snapshot.
enum class TScenario { Repeated, First, AfterAddRow, EveryPrice, OneCell };

struct TScenarioInfo {
    TScenario scenario;
    const char* key;
    const char* title;
};

constexpr TScenarioInfo kScenarios[] = {
    {TScenario::Repeated, "repeated", "repeated"},
    {TScenario::First, "first", "first (empty snapshot)"},
    {TScenario::AfterAddRow, "after-AddRow", "after AddRow"},
    {TScenario::EveryPrice, "every-price", "after editing every price"},
    {TScenario::OneCell, "one-cell", "after editing one name"},
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BytesPerRow(std::size_t before, std::size_t after, int rows) {
    return (static_cast<double>(after) - static_cast<double>(before)) / rows;
}

void ReleaseSnapshot() {
    PrinterArray.clear();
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

// Both sides give the same text for `question`, with as many entries as it expects.
void CheckSame(TCase& c, const TQuestion& question, const char* when) {
    const std::string ours = FindPrinters(*c.table, question.type, question.maxPrice);
    const std::string theirs = c.db->Find(question.type, question.maxPrice);
    if (ours != theirs || EntryCount(ours) != question.matches) {
        std::fprintf(stderr,
                     "%d rows, %s question, %s: FindPrinters gave %zu bytes (%d entries), SQLite "
                     "%zu bytes (%d entries), %d expected\n",
                     c.rows, question.label.c_str(), when, ours.size(), EntryCount(ours),
                     theirs.size(), EntryCount(theirs), question.matches);
        std::exit(EXIT_FAILURE);
    }
}

std::unique_ptr<TCase> BuildCase(int rows) {
    const TTableGenerator generator(kSeed);
    auto c = std::make_unique<TCase>();
    c->rows = rows;
    ReleaseSnapshot();  // the last size's snapshot must not count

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

    // The row that AddRow brings into view, already filled, and the other text of the name
    // that the one-cell edit toggles.
    c->addedRow = generator.Row(rows + 1);
    const TPrinter& added = c->addedRow;
    const std::string addedTexts[] = {
        std::string(added.Name), std::string(added.Manufacturer), std::string(added.PrinterType),
        IntToStr(added.Speed),   IntToStr(added.Price),           IntToStr(added.Quantity)};
    for (int col = 0; col < kPrinterColumnCount; ++col) {
        c->table->SetCell(col, rows + 1, addedTexts[col]);
    }
    c->originalName = std::string(c->table->Cell(kNameCol, c->EditedRow()));
    c->editedName = c->originalName + " (уценка)";

    // About 1% of the rows: inkjets, priced near the bottom of their range. About 20%: lasers
    // up to a middling price.
    c->questions.push_back(Choose(generator, rows, "selective", "Струйный", 0.01));
    c->questions.push_back(Choose(generator, rows, "broad", "Лазерный", 0.20));

    start = std::chrono::steady_clock::now();
    FindPrinters(*c->table, c->questions[0].type, c->questions[0].maxPrice);
    c->firstSearchSeconds = SecondsSince(start);
    c->snapshotUsedBytes = static_cast<double>(PrinterArray.Pages().size() * 16) / rows;
    c->snapshotReservedBytes = c->snapshotUsedBytes;

    for (const TQuestion& question : c->questions) {
        CheckSame(*c, question, "unchanged table");
    }
    return c;
}

std::string BenchName(std::string_view side, TScenario scenario, const TQuestion& question,
                      int rows) {
    return std::string(side) + "/" + kScenarios[static_cast<int>(scenario)].key + "/" +
           question.label + "/" + std::to_string(rows);
}

void ChangeEveryPrice(TPrinterTable& table, int rows, int delta) {
    const int col = ColumnIndex(TPrinterColumn::Price);
    for (int row = 1; row <= rows; ++row) {
        table.SetCell(col, row, IntToStr(StrToInt(table.Cell(col, row)) + delta));
    }
}

// Before each measured search of ours: what the scenario does to the table, untimed.
void Prepare(TScenario scenario, TCase& c, const TQuestion& question, int iteration) {
    switch (scenario) {
        case TScenario::Repeated:
            break;
        case TScenario::First:
            ReleaseSnapshot();
            break;
        case TScenario::AfterAddRow:
            ReleaseSnapshot();
            FindPrinters(*c.table, question.type, question.maxPrice);
            AddRow(*c.table);
            break;
        case TScenario::EveryPrice: {
            const int delta = c.ourPriceOffset == 0 ? 1 : -1;
            ChangeEveryPrice(*c.table, c.rows, delta);
            c.ourPriceOffset += delta;
            break;
        }
        case TScenario::OneCell:
            c.table->SetCell(kNameCol, c.EditedRow(),
                             iteration % 2 == 0 ? c.editedName : c.originalName);
            break;
    }
}

// After each measured search: whatever must be undone before the next one, untimed.
void Undo(TScenario scenario, TCase& c) {
    if (scenario == TScenario::AfterAddRow) DeleteRow(*c.table);
}

// After the benchmark: the table as generated again.
void Restore(TScenario scenario, TCase& c) {
    if (scenario == TScenario::EveryPrice && c.ourPriceOffset != 0) {
        ChangeEveryPrice(*c.table, c.rows, -c.ourPriceOffset);
        c.ourPriceOffset = 0;
    }
    if (scenario == TScenario::OneCell) {
        c.table->SetCell(kNameCol, c.EditedRow(), c.originalName);
    }
}

void PrepareSqlite(TScenario scenario, TCase& c, int iteration) {
    switch (scenario) {
        case TScenario::Repeated:
        case TScenario::First:
            break;
        case TScenario::AfterAddRow:
            c.db->Insert(c.rows + 1, c.addedRow);
            break;
        case TScenario::EveryPrice: {
            const int delta = c.sqlitePriceOffset == 0 ? 1 : -1;
            c.db->AddToEveryPrice(delta);
            c.sqlitePriceOffset += delta;
            break;
        }
        case TScenario::OneCell:
            c.db->SetName(c.EditedRow(), iteration % 2 == 0 ? c.editedName : c.originalName);
            break;
    }
}

void UndoSqlite(TScenario scenario, TCase& c) {
    if (scenario == TScenario::AfterAddRow) c.db->Delete(c.rows + 1);
}

void RestoreSqlite(TScenario scenario, TCase& c) {
    if (scenario == TScenario::EveryPrice && c.sqlitePriceOffset != 0) {
        c.db->AddToEveryPrice(-c.sqlitePriceOffset);
        c.sqlitePriceOffset = 0;
    }
    if (scenario == TScenario::OneCell) {
        c.db->SetName(c.EditedRow(), c.originalName);
    }
}

// Measured time per repetition where each search is prepared untimed: the preparation (a
// snapshot released, a search and AddRow) would otherwise take most of the run.
constexpr double kPreparedMinTime = 0.1;

// Registers one side's search after `scenario`: only `search` is timed, not `prepare(iteration)`
// before it and `undo()` after it, nor `restore()` once the benchmark is done. Ours searches once
// first (`warm`), so that the snapshot is up to date and a repeated search is one.
template <typename Search, typename Prepare, typename Undo, typename Restore>
void RegisterSearch(const std::string& name, TScenario scenario, const TQuestion& question,
                    benchmark::IterationCount heavy, bool warm, Search search, Prepare prepare,
                    Undo undo, Restore restore) {
    auto* registered =
        benchmark::RegisterBenchmark(name.c_str(), [=, &question](benchmark::State& state) {
            state.counters["matches"] = question.matches;
            if (warm) search();
            if (scenario == TScenario::Repeated) {
                for (auto _ : state) {
                    std::string text = search();
                    benchmark::DoNotOptimize(text);
                }
                return;
            }
            int iteration = 0;
            for (auto _ : state) {
                state.PauseTiming();
                prepare(iteration++);
                state.ResumeTiming();
                std::string text = search();
                benchmark::DoNotOptimize(text);
                state.PauseTiming();
                undo();
                state.ResumeTiming();
            }
            restore();
        });
    registered->Unit(benchmark::kMicrosecond);
    if (scenario == TScenario::EveryPrice) {
        registered->Iterations(heavy);
    } else if (scenario != TScenario::Repeated) {
        registered->MinTime(kPreparedMinTime);
    }
}

void RegisterCase(TCase& c) {
    const int rows = c.rows;
    // Editing a million prices takes far longer than a search: a few measured searches do.
    const auto heavy = static_cast<benchmark::IterationCount>(std::clamp(2'000'000 / rows, 2, 200));
    for (const TScenarioInfo& info : kScenarios) {
        const TScenario scenario = info.scenario;
        for (const TQuestion& question : c.questions) {
            RegisterSearch(
                BenchName("FindPrinters", scenario, question, rows), scenario, question, heavy,
                true,
                [&c, &question] {
                    return FindPrinters(*c.table, question.type, question.maxPrice);
                },
                [&c, &question, scenario](int iteration) {
                    Prepare(scenario, c, question, iteration);
                },
                [&c, scenario] { Undo(scenario, c); }, [&c, scenario] { Restore(scenario, c); });
            if (scenario == TScenario::First) continue;  // its peer is SQLite's repeated query
            RegisterSearch(
                BenchName("SQLite", scenario, question, rows), scenario, question, heavy, false,
                [&c, &question] { return c.db->Find(question.type, question.maxPrice); },
                [&c, scenario](int iteration) { PrepareSqlite(scenario, c, iteration); },
                [&c, scenario] { UndoSqlite(scenario, c); },
                [&c, scenario] { RestoreSqlite(scenario, c); });
        }
    }
    benchmark::RegisterBenchmark(("FindPrinters/release/" + std::to_string(rows)).c_str(),
                                 [&c](benchmark::State& state) {
                                     const TQuestion& question = c.questions[0];
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         ReleaseSnapshot();
                                         FindPrinters(*c.table, question.type, question.maxPrice);
                                         state.ResumeTiming();
                                         ReleaseSnapshot();
                                     }
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(kPreparedMinTime);
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}

std::string Thousands(long long value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

struct TTimes {
    double ours;
    double theirs;
};

// Our time after a scenario and its peer's: SQLite after the same change, or its repeated query
// for the first search, which has nothing to compare with in SQLite.
std::optional<TTimes> Times(const TMedianReporter& reporter, TScenario scenario,
                            const TQuestion& question, int rows) {
    const auto ours = reporter.Seconds(BenchName("FindPrinters", scenario, question, rows));
    const TScenario peer = scenario == TScenario::First ? TScenario::Repeated : scenario;
    const auto theirs = reporter.Seconds(BenchName("SQLite", peer, question, rows));
    if (!ours || !theirs) return std::nullopt;
    return TTimes{*ours, *theirs};
}

void PrintSummary(const std::vector<std::unique_ptr<TCase>>& cases,
                  const TMedianReporter& reporter) {
    std::printf("\nSearch time, ours / SQLite in the same run (medians of %d repetitions)\n\n",
                reporter.Repetitions());
    std::printf("| rows | question | matches |");
    for (const TScenarioInfo& info : kScenarios) std::printf(" %s |", info.title);
    std::printf("\n|---:|---|---:|");
    for (std::size_t i = 0; i < std::size(kScenarios); ++i) std::printf("---:|");
    std::printf("\n");
    // The worst ratio of each scenario at the largest size, for the verdicts.
    std::map<TScenario, double> worst;
    const int largest = cases.empty() ? 0 : cases.back()->rows;
    for (const auto& c : cases) {
        for (const TQuestion& question : c->questions) {
            std::printf("| %s | %s | %s |", Thousands(c->rows).c_str(), question.label.c_str(),
                        Thousands(question.matches).c_str());
            for (const TScenarioInfo& info : kScenarios) {
                const auto times = Times(reporter, info.scenario, question, c->rows);
                if (times) {
                    const double ratio = times->ours / times->theirs;
                    std::printf(" %.2f |", ratio);
                    if (c->rows == largest) {
                        worst[info.scenario] = std::max(worst[info.scenario], ratio);
                    }
                } else {
                    std::printf(" – |");
                }
            }
            std::printf("\n");
        }
    }

    std::printf("\nMilliseconds per search, ours / SQLite\n\n| rows | question |");
    for (const TScenarioInfo& info : kScenarios) std::printf(" %s |", info.title);
    std::printf("\n|---:|---|");
    for (std::size_t i = 0; i < std::size(kScenarios); ++i) std::printf("---:|");
    std::printf("\n");
    for (const auto& c : cases) {
        for (const TQuestion& question : c->questions) {
            std::printf("| %s | %s |", Thousands(c->rows).c_str(), question.label.c_str());
            for (const TScenarioInfo& info : kScenarios) {
                const auto times = Times(reporter, info.scenario, question, c->rows);
                if (times) {
                    std::printf(" %.2f / %.2f |", times->ours * 1e3, times->theirs * 1e3);
                } else {
                    std::printf(" – |");
                }
            }
            std::printf("\n");
        }
    }

    std::printf(
        "\nMemory, bytes per row (table and SQLite: mallinfo2 difference around building "
        "each; snapshot: records and texts in use / reserved)\n\n");
    std::printf(
        "| rows | table | SQLite | table / SQLite | snapshot in use | snapshot reserved "
        "| release snapshot |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    double largestTableRatio = 0;
    for (const auto& c : cases) {
        const double ratio = c->tableBytes / c->sqliteBytes;
        if (c->rows == largest) largestTableRatio = ratio;
        const auto release = reporter.Seconds("FindPrinters/release/" + std::to_string(c->rows));
        std::printf("| %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f ms |\n",
                    Thousands(c->rows).c_str(), c->tableBytes, c->sqliteBytes, ratio,
                    c->snapshotUsedBytes, c->snapshotReservedBytes, release.value_or(0) * 1e3);
    }

    std::printf("\nBuilding, once (not part of the ratios)\n");
    std::printf("%9s  %14s  %14s  %24s  %21s\n", "rows", "fill table", "load SQLite",
                "first search (cold)", "sqlite3_memory_used");
    for (const auto& c : cases) {
        std::printf("%9d  %11.1f ms  %11.1f ms  %21.1f ms  %17.1f B/row\n", c->rows,
                    c->fillSeconds * 1e3, c->loadSeconds * 1e3, c->firstSearchSeconds * 1e3,
                    c->sqliteReportedBytes);
    }

    if (largest == 0) return;
    std::printf("\nAt %s rows, worst of both questions:\n", Thousands(largest).c_str());
    struct TTarget {
        TScenario scenario;
        double required;
        double aim;
    };
    constexpr TTarget kTargets[] = {
        {TScenario::Repeated, 0.5, 0.5},    {TScenario::First, 1.0, 0.5},
        {TScenario::AfterAddRow, 1.0, 0.5}, {TScenario::EveryPrice, 0.5, 0.5},
        {TScenario::OneCell, 0.5, 0.5},
    };
    for (const TTarget& target : kTargets) {
        const auto it = worst.find(target.scenario);
        if (it == worst.end()) continue;
        std::printf("  %-28s %.3fx  (at most %.1fx: %s; aim %.1fx: %s)\n",
                    kScenarios[static_cast<int>(target.scenario)].title, it->second,
                    target.required, Verdict(it->second <= target.required), target.aim,
                    Verdict(it->second <= target.aim));
    }
    std::printf("  %-28s %.3fx  (at most 1.5x: %s)\n", "table bytes per row / SQLite",
                largestTableRatio, Verdict(largestTableRatio <= 1.5));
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
        for (const TQuestion& question : c->questions) {
            CheckSame(*c, question, "after every benchmark");
        }
        // Only the figures stay; the next size gets the memory.
        c->table.reset();
        c->db.reset();
        ReleaseSnapshot();
    }
    PrintSummary(cases, reporter);
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
