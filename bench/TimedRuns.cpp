#include "bench/TimedRuns.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "catalog/Conversions.h"

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MedianSeconds(int repetitions, const std::function<void()>& prepare,
                     const std::function<void()>& timed, const std::function<void()>& clean) {
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        timed();
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        clean();
    }
    return Median(std::move(seconds));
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

const char* Verdict(bool met) {
    return met ? "met" : "NOT MET";
}
