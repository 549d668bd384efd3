// FindPrinters against an in-memory SQLite database holding the same generated catalogue, at
// several table sizes, with a selective and a broad question: the repeated search and the
// searches after a change, in this process; the first search of a fresh process, each side in
// processes of its own, with the memory resident once it has run; and the streaming limit, a
// plain read of the table's text and one write of the result. Then every ratio in a summary.
//
// Own options: --rows=N[,N...] picks the table sizes (default 10000,100000,1000000);
// --fresh-runs=N the fresh processes of each side for each question at sizes of 100,000 rows
// and more (default 7; 0 for none). Every Google Benchmark option works as usual; the default
// is 5 repetitions, medians reported.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include <utility>
#include <vector>

#include "bench/HeapUsage.h"
#include "bench/MedianReporter.h"
#include "bench/SqlitePrinterDb.h"
#include "bench/TableGenerator.h"
#include "bench/TimedRuns.h"
#include "catalog/Conversions.h"
#include "catalog/PrinterSearch.h"
#include "catalog/PrinterTable.h"

namespace {

constexpr int kBigTable = 1'000'000;
constexpr int kSmallestFreshTable = 100'000;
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
    double tableBytes = 0, sqliteBytes = 0, sqliteReportedBytes = 0, snapshotBytes = 0;
    double fillSeconds = 0, loadSeconds = 0;
    // The bytes of the table's text, as tab-separated lines: what a search must at least read.
    std::size_t textBytes = 0;
    // The fresh processes' medians: the first search of each question (seconds, by question)
    // and the resident bytes a row once it has run, ours and SQLite's.
    std::vector<double> ourFreshSeconds, sqliteFreshSeconds;
    double ourResidentBytes = 0, sqliteResidentBytes = 0;
    // How far each side's prices stand from the generated ones; each benchmark puts them back.
    int ourPriceOffset = 0, sqlitePriceOffset = 0;

    // The row whose name the one-cell edit toggles: the middle one.
    int EditedRow() const { return rows / 2 + 1; }
};

// What happened to the table just before the measured search, measured for both sides alike.
// The first search is measured apart, in fresh processes.
enum class TScenario { Repeated, AfterAddRow, EveryPrice, OneCell };

struct TScenarioInfo {
    TScenario scenario;
    const char* key;
    const char* title;
};

constexpr TScenarioInfo kScenarios[] = {
    {TScenario::Repeated, "repeated", "repeated"},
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
    const TTableGenerator generator(kCatalogueSeed);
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

    before = HeapInUse();
    FindPrinters(*c->table, c->questions[0].type, c->questions[0].maxPrice);
    c->snapshotBytes = BytesPerRow(before, HeapInUse(), rows);

    for (int row = 1; row <= rows; ++row) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            c->textBytes += c->table->Cell(col, row).size() + 1;  // and its tab or line feed
        }
    }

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
            RegisterSearch(
                BenchName("SQLite", scenario, question, rows), scenario, question, heavy, false,
                [&c, &question] { return c.db->Find(question.type, question.maxPrice); },
                [&c, scenario](int iteration) { PrepareSqlite(scenario, c, iteration); },
                [&c, scenario] { UndoSqlite(scenario, c); },
                [&c, scenario] { RestoreSqlite(scenario, c); });
        }
    }
    // The streaming limit: the table's text read once from memory, as a plain array of words,
    // and the result written once into a text of its own, as each search allocates one.
    auto words = std::make_shared<std::vector<std::uint64_t>>(c.textBytes / 8 + 1);
    for (std::size_t i = 0; i < words->size(); ++i) (*words)[i] = i * 0x9E3779B97F4A7C15ull;
    for (const TQuestion& question : c.questions) {
        const std::size_t resultBytes =
            FindPrinters(*c.table, question.type, question.maxPrice).size();
        benchmark::RegisterBenchmark(
            ("limit/" + question.label + "/" + std::to_string(rows)).c_str(),
            [words, resultBytes](benchmark::State& state) {
                for (auto _ : state) {
                    std::uint64_t sum = 0;
                    for (const std::uint64_t word : *words) sum += word;
                    benchmark::DoNotOptimize(sum);
                    std::string result(resultBytes, ' ');
                    benchmark::DoNotOptimize(result.data());
                }
            })
            ->Unit(benchmark::kMicrosecond);
    }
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

// Our time after a scenario and SQLite's after the same change.
std::optional<TTimes> Times(const TMedianReporter& reporter, TScenario scenario,
                            const TQuestion& question, int rows) {
    const auto ours = reporter.Seconds(BenchName("FindPrinters", scenario, question, rows));
    const auto theirs = reporter.Seconds(BenchName("SQLite", scenario, question, rows));
    if (!ours || !theirs) return std::nullopt;
    return TTimes{*ours, *theirs};
}

std::optional<double> Limit(const TMedianReporter& reporter, const TQuestion& question, int rows) {
    return reporter.Seconds("limit/" + question.label + "/" + std::to_string(rows));
}

// The first search of a fresh process, in a process of its own: it builds the table (or loads
// SQLite), searches once, and reports the search's seconds and the resident bytes the rows
// take once it has run, the result text released. Run as
//   search_bench --fresh-child ours|sqlite <rows> <type> <maximum price> <matches>
int RunFreshChild(std::string_view side, int rows, const std::string& type,
                  const std::string& maxPrice, int matches) {
    const TTableGenerator generator(kCatalogueSeed);
    const std::size_t before = ResidentBytes();
    std::unique_ptr<TPrinterTable> table;
    std::unique_ptr<TSqlitePrinterDb> db;
    if (side == "ours") {
        table = std::make_unique<TPrinterTable>();
        generator.Fill(*table, rows);
    } else {
        db = std::make_unique<TSqlitePrinterDb>(generator, rows);
    }
    const auto start = std::chrono::steady_clock::now();
    std::string text = table ? FindPrinters(*table, type, maxPrice) : db->Find(type, maxPrice);
    const double seconds = SecondsSince(start);
    const int entries = EntryCount(text);
    std::string().swap(text);
    const std::size_t after = ResidentBytes();
    if (entries != matches) {
        std::fprintf(stderr, "fresh %s search: %d entries, %d expected\n",
                     std::string(side).c_str(), entries, matches);
        return EXIT_FAILURE;
    }
    std::printf("%.9f %zu\n", seconds, after - before);
    return EXIT_SUCCESS;
}

struct TFreshRun {
    double seconds;
    double residentBytes;
};

TFreshRun SpawnFresh(const char* self, std::string_view side, int rows, const TQuestion& question) {
    std::string sideArg(side), rowsArg = std::to_string(rows), typeArg = question.type,
                               maxArg = question.maxPrice,
                               matchesArg = std::to_string(question.matches);
    char childFlag[] = "--fresh-child";
    std::string selfArg = self;
    char* argv[] = {selfArg.data(), childFlag,     sideArg.data(),    rowsArg.data(),
                    typeArg.data(), maxArg.data(), matchesArg.data(), nullptr};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("could not start a fresh process");
    }
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    TFreshRun run{};
    std::size_t resident = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "%lf %zu", &run.seconds, &resident) != 2) {
        throw std::runtime_error("a fresh " + sideArg + " process failed");
    }
    run.residentBytes = static_cast<double>(resident) / rows;
    return run;
}

// `runs` fresh processes of each side for each question, the two sides taking turns and
// starting in turn, so that neither always runs on a machine the other has just warmed.
void MeasureFresh(const char* self, TCase& c, int runs) {
    std::vector<std::vector<double>> ours(c.questions.size()), theirs(c.questions.size());
    std::vector<double> ourBytes, theirBytes;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t q = 0; q < c.questions.size(); ++q) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool oursNow = (turn == 0) == (run % 2 == 0);
                const TFreshRun result =
                    SpawnFresh(self, oursNow ? "ours" : "sqlite", c.rows, c.questions[q]);
                (oursNow ? ours : theirs)[q].push_back(result.seconds);
                (oursNow ? ourBytes : theirBytes).push_back(result.residentBytes);
            }
        }
    }
    for (std::size_t q = 0; q < c.questions.size(); ++q) {
        c.ourFreshSeconds.push_back(Median(ours[q]));
        c.sqliteFreshSeconds.push_back(Median(theirs[q]));
    }
    c.ourResidentBytes = Median(ourBytes);
    c.sqliteResidentBytes = Median(theirBytes);
}

// Prints a ratio and its verdict against a target, and an aim where there is one.
void PrintTarget(const char* what, double ratio, double required, std::optional<double> aim) {
    std::printf("  %-44s %6.3fx  (at most %.1fx: %s", what, ratio, required,
                Verdict(ratio <= required));
    if (aim) std::printf("; aim %.1fx: %s", *aim, Verdict(ratio <= *aim));
    std::printf(")\n");
}

void PrintSummary(const std::vector<std::unique_ptr<TCase>>& cases, const TMedianReporter& reporter,
                  int freshRuns) {
    std::printf(
        "\nSearch time, ours / SQLite in the same run (medians of %d repetitions; the first "
        "search: medians of %d fresh processes of each side)\n\n",
        reporter.Repetitions(), freshRuns);
    std::printf("| rows | question | matches | first, fresh process |");
    for (const TScenarioInfo& info : kScenarios) std::printf(" %s |", info.title);
    std::printf(" repeated / streaming limit |\n|---:|---|---:|---:|");
    for (std::size_t i = 0; i < std::size(kScenarios); ++i) std::printf("---:|");
    std::printf("---:|\n");
    // The worst ratio of each target over every size (the limit: at the largest size only).
    std::map<std::string, double> worst;
    const auto note = [&worst](const std::string& key, double ratio) {
        worst[key] = std::max(worst[key], ratio);
    };
    const int largest = cases.empty() ? 0 : cases.back()->rows;
    for (const auto& c : cases) {
        for (std::size_t q = 0; q < c->questions.size(); ++q) {
            const TQuestion& question = c->questions[q];
            std::printf("| %s | %s | %s |", Thousands(c->rows).c_str(), question.label.c_str(),
                        Thousands(question.matches).c_str());
            if (q < c->ourFreshSeconds.size()) {
                const double ratio = c->ourFreshSeconds[q] / c->sqliteFreshSeconds[q];
                std::printf(" %.2f |", ratio);
                note("first", ratio);
            } else {
                std::printf(" – |");
            }
            for (const TScenarioInfo& info : kScenarios) {
                const auto times = Times(reporter, info.scenario, question, c->rows);
                if (times) {
                    const double ratio = times->ours / times->theirs;
                    std::printf(" %.2f |", ratio);
                    note(info.key, ratio);
                } else {
                    std::printf(" – |");
                }
            }
            const auto repeated = Times(reporter, TScenario::Repeated, question, c->rows);
            const auto limit = Limit(reporter, question, c->rows);
            if (repeated && limit) {
                std::printf(" %.1f |\n", repeated->ours / *limit);
                if (c->rows == largest) note("limit", repeated->ours / *limit);
            } else {
                std::printf(" – |\n");
            }
        }
    }

    std::printf(
        "\nMilliseconds per search, ours / SQLite; the streaming limit: the table's text read "
        "once and the result written once\n\n| rows | question | first, fresh process |");
    for (const TScenarioInfo& info : kScenarios) std::printf(" %s |", info.title);
    std::printf(" streaming limit |\n|---:|---|---:|");
    for (std::size_t i = 0; i < std::size(kScenarios); ++i) std::printf("---:|");
    std::printf("---:|\n");
    for (const auto& c : cases) {
        for (std::size_t q = 0; q < c->questions.size(); ++q) {
            const TQuestion& question = c->questions[q];
            std::printf("| %s | %s |", Thousands(c->rows).c_str(), question.label.c_str());
            if (q < c->ourFreshSeconds.size()) {
                std::printf(" %.2f / %.2f |", c->ourFreshSeconds[q] * 1e3,
                            c->sqliteFreshSeconds[q] * 1e3);
            } else {
                std::printf(" – |");
            }
            for (const TScenarioInfo& info : kScenarios) {
                const auto times = Times(reporter, info.scenario, question, c->rows);
                if (times) {
                    std::printf(" %.2f / %.2f |", times->ours * 1e3, times->theirs * 1e3);
                } else {
                    std::printf(" – |");
                }
            }
            const auto limit = Limit(reporter, question, c->rows);
            std::printf(" %.2f |\n", limit.value_or(0) * 1e3);
        }
    }

    std::printf(
        "\nMemory, bytes per row: heap in use around building the table, loading SQLite and "
        "the first search (the snapshot); resident in a fresh process once a search has run "
        "(medians)\n\n");
    std::printf(
        "| rows | table heap | SQLite heap | snapshot heap | resident, ours | resident, SQLite "
        "| resident, ours / SQLite |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& c : cases) {
        std::printf("| %s | %.1f | %.1f | %.1f |", Thousands(c->rows).c_str(), c->tableBytes,
                    c->sqliteBytes, c->snapshotBytes);
        if (c->sqliteResidentBytes > 0) {
            const double ratio = c->ourResidentBytes / c->sqliteResidentBytes;
            std::printf(" %.1f | %.1f | %.2f |\n", c->ourResidentBytes, c->sqliteResidentBytes,
                        ratio);
            note("resident", ratio);
        } else {
            std::printf(" – | – | – |\n");
        }
    }

    std::printf("\nBuilding, once (not part of the ratios)\n");
    std::printf("%9s  %14s  %14s  %21s\n", "rows", "fill table", "load SQLite",
                "sqlite3_memory_used");
    for (const auto& c : cases) {
        std::printf("%9d  %11.1f ms  %11.1f ms  %17.1f B/row\n", c->rows, c->fillSeconds * 1e3,
                    c->loadSeconds * 1e3, c->sqliteReportedBytes);
    }

    std::printf("\nTargets, the worst of both questions at every size:\n");
    const auto target = [&](const std::string& key, const char* what, double required,
                            std::optional<double> aim) {
        if (const auto it = worst.find(key); it != worst.end()) {
            PrintTarget(what, it->second, required, aim);
        }
    };
    target("first", "first search, fresh process / SQLite's", 1.0, 0.5);
    target("repeated", "repeated search / SQLite", 0.3, 0.2);
    target("after-AddRow", "after AddRow / SQLite", 0.5, std::nullopt);
    target("every-price", "after editing every price / SQLite", 0.5, std::nullopt);
    target("one-cell", "after editing one name / SQLite", 0.5, std::nullopt);
    target("limit", ("repeated / streaming limit at " + Thousands(largest) + " rows").c_str(), 4.0,
           std::nullopt);
    target("resident", "resident memory once searched / SQLite", 1.5, std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string_view(argv[1]) == "--fresh-child") {
        try {
            return RunFreshChild(argv[2], StrToInt(argv[3]), argv[4], argv[5], StrToInt(argv[6]));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return EXIT_FAILURE;
        }
    }
    std::vector<int> sizes = {10'000, 100'000, kBigTable};
    int freshRuns = 7;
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
            } else if (arg.starts_with("--fresh-runs=")) {
                freshRuns = StrToInt(arg.substr(13));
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
    try {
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
            // Only the figures stay; the next size and the fresh processes get the memory.
            c->table.reset();
            c->db.reset();
            ReleaseSnapshot();
            if (freshRuns > 0 && rows >= kSmallestFreshTable) {
                std::printf("First searches in fresh processes, %d rows...\n", rows);
                std::fflush(stdout);
                MeasureFresh("/proc/self/exe", *c, freshRuns);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    PrintSummary(cases, reporter, freshRuns);
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
