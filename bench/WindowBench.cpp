// The main window at 1,000,000 rows, headless: AddRow through its button's handler, and a search
// with about 100,000 matches through Button3Click (search plus result list), beside what a
// plain-text QLabel takes to be given and sized to the same text, and beside SQLite answering the
// same question over the same rows and writing the same text to a file. Each window step
// includes the repaint that follows it.
//
// Every Google Benchmark option works as usual; the default is 5 repetitions, medians reported.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/MedianReporter.h"
#include "bench/SqlitePrinterDb.h"
#include "bench/TableGenerator.h"
#include "bench/TimedRuns.h"
#include "catalog/Conversions.h"
#include "catalog/PrinterSearch.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

namespace {

constexpr int kRows = 1'000'000;
constexpr int kWantedMatches = 100'000;
const std::string kType = "Лазерный";

// The maximum price at which at least kWantedMatches in-stock printers of kType match.
std::string MaximumFor(const TTableGenerator& generator) {
    std::vector<std::int32_t> prices;
    for (int row = 1; row <= kRows; ++row) {
        const TPrinter printer = generator.Row(row);
        if (printer.PrinterType == kType && printer.Quantity > 0) prices.push_back(printer.Price);
    }
    std::sort(prices.begin(), prices.end());
    return IntToStr(prices.at(kWantedMatches - 1));
}

// Lets the window repaint what the last step changed, as the message loop would.
void Repaint() {
    QCoreApplication::processEvents();
}

struct TWindow {
    TForm1 form;
    TForm1 small;
    // The last search's text, as the search writes it and as Button3Click shows it.
    std::string result;
    std::unique_ptr<TSqlitePrinterDb> db;
    std::string resultFile;
};

TWindow* window = nullptr;

void AddRows(benchmark::State& state, TForm1& form) {
    const int rows = form.StringGrid1->Table().RowCount();
    for (auto _ : state) {
        form.Button1Click();
        Repaint();
    }
    form.StringGrid1->Table().SetRowCount(rows);
}

void BM_AddRow(benchmark::State& state) {
    AddRows(state, window->form);
}

// The same on a window of ten rows: the cost should not depend on the rows there are.
void BM_AddRowSmall(benchmark::State& state) {
    AddRows(state, window->small);
}

void BM_Button3Click(benchmark::State& state) {
    TForm1& form = window->form;
    for (auto _ : state) {
        form.Button3Click();
        Repaint();
    }
    state.counters["lines"] = form.Label5->LineCount();
}

// The search alone, for comparison: what Button3Click spends beyond it is the window's.
void BM_FindPrinters(benchmark::State& state) {
    TForm1& form = window->form;
    const std::string type = form.Edit1->text().toStdString();
    const std::string maxPrice = form.Edit2->text().toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPrinters(form.StringGrid1->Table(), type, maxPrice));
    }
}

// The peer: the same question asked of SQLite, its result text written to a file and closed.
void BM_SqliteToFile(benchmark::State& state) {
    const TForm1& form = window->form;
    const std::string type = form.Edit1->text().toStdString();
    const std::string maxPrice = form.Edit2->text().toStdString();
    for (auto _ : state) {
        const std::string text = window->db->Find(type, maxPrice);
        std::FILE* file = std::fopen(window->resultFile.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
            state.SkipWithError("cannot write the result file");
        }
        if (file != nullptr) std::fclose(file);
    }
}

// The label given the search's text as Button3Click gives it; the copy it takes over is made
// outside the timing, as the search writes the text anyway.
void BM_Label5SetText(benchmark::State& state) {
    TLabel& label = *window->form.Label5;
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = window->result;
        state.ResumeTiming();
        label.setText(QString());
        label.SetUtf8Text(std::move(text));
        Repaint();
    }
}

// A label that has measured nothing yet: no line widths remembered.
void BM_FreshTLabelSetText(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = window->result;
        state.ResumeTiming();
        TLabel label(window->form.Panel1);
        label.SetUtf8Text(std::move(text));
        benchmark::DoNotOptimize(label.width());
    }
}

void BM_QLabelSetTextAdjustSize(benchmark::State& state) {
    const QString text = QString::fromStdString(window->result);
    for (auto _ : state) {
        QLabel label(window->form.Panel1);
        label.setTextFormat(Qt::PlainText);
        label.setText(text);
        label.adjustSize();
        benchmark::DoNotOptimize(label.width());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);

    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    const TTableGenerator generator(kCatalogueSeed);
    TWindow built;
    window = &built;
    generator.Fill(built.form.StringGrid1->Table(), kRows);
    built.form.Edit1->setText(QString::fromStdString(kType));
    built.form.Edit2->setText(QString::fromStdString(MaximumFor(generator)));
    generator.Fill(built.small.StringGrid1->Table(), 10);
    built.form.show();
    built.small.show();
    if (!QTest::qWaitForWindowExposed(&built.form)) return EXIT_FAILURE;
    if (!QTest::qWaitForWindowExposed(&built.small)) return EXIT_FAILURE;
    built.form.Button3Click();
    built.result = FindPrinters(built.form.StringGrid1->Table(), kType,
                                built.form.Edit2->text().toStdString());
    built.db = std::make_unique<TSqlitePrinterDb>(generator, kRows);
    built.resultFile =
        QDir::temp().filePath(QStringLiteral("window_bench_result.txt")).toStdString();
    std::printf("%d rows, type %s up to %s roubles: %d result lines\n", kRows, kType.c_str(),
                qPrintable(built.form.Edit2->text()), built.form.Label5->LineCount());

    benchmark::RegisterBenchmark("AddRow/1000000", BM_AddRow)->UseRealTime();
    benchmark::RegisterBenchmark("AddRow/10", BM_AddRowSmall)->UseRealTime();
    benchmark::RegisterBenchmark("Button3Click/1000000", BM_Button3Click)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FindPrinters/1000000", BM_FindPrinters)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SQLite+file/1000000", BM_SqliteToFile)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Label5.setText", BM_Label5SetText)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TLabel.setText/fresh", BM_FreshTLabelSetText)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QLabel.setText+adjustSize", BM_QLabelSetTextAdjustSize)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);

    TMedianReporter times;
    benchmark::RunSpecifiedBenchmarks(&times);

    const double ours = times.Seconds("Button3Click/1000000").value_or(0);
    const double search = times.Seconds("FindPrinters/1000000").value_or(0);
    const double label = times.Seconds("Label5.setText").value_or(0);
    const double qlabel = times.Seconds("QLabel.setText+adjustSize").value_or(0);
    const double sqlite = times.Seconds("SQLite+file/1000000").value_or(0);
    if (ours > 0 && qlabel > 0) {
        std::printf(
            "Button3Click with %d lines: %.1f ms (FindPrinters %.1f ms, Label5 %.1f ms); "
            "QLabel alone for the same text: %.0f ms, %.0f times Button3Click\n",
            built.form.Label5->LineCount(), ours * 1e3, search * 1e3, label * 1e3, qlabel * 1e3,
            qlabel / ours);
    }
    if (ours > 0 && sqlite > 0) {
        std::printf(
            "Button3Click / SQLite writing the same text to a file (%.1f ms): %.2fx "
            "(at most 0.3x: %s)\n",
            sqlite * 1e3, ours / sqlite, Verdict(ours / sqlite <= 0.3));
    }
    std::remove(built.resultFile.c_str());
    benchmark::Shutdown();
    PrinterArray.clear();
    return EXIT_SUCCESS;
}
