// The console report of Google Benchmark that also keeps each benchmark's time for a summary:
// the median of the repetitions when there are several, else the one run. The run is split
// into one pass per table size, so it prints the machine's description only once.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class TMedianReporter : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // Real time per iteration in seconds, by the benchmark's name without the aggregate suffix.
    std::optional<double> Seconds(const std::string& name) const;
    int Repetitions() const { return repetitions_; }

private:
    bool contextPrinted_ = false;
    int repetitions_ = 1;
    std::map<std::string, double> seconds_;
};
