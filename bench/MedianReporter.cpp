#include "bench/MedianReporter.h"

bool TMedianReporter::ReportContext(const Context& context) {
    if (!contextPrinted_) {
        contextPrinted_ = true;
        return ConsoleReporter::ReportContext(context);
    }
    name_field_width_ = context.name_field_width;
    return true;
}

void TMedianReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // The name it was registered under: options such as UseRealTime() add suffixes to str().
        const std::string& name = run.run_name.function_name;
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") {
                seconds_[name] = seconds;
                repetitions_ = static_cast<int>(run.repetitions);
            }
        } else if (!seconds_.contains(name)) {
            seconds_[name] = seconds;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> TMedianReporter::Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    if (it == seconds_.end()) return std::nullopt;
    return it->second;
}
