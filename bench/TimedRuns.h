// Small pieces that the hand-timed benchmarks share: the median of measured values, the median
// time of a step run several times, each run with untimed set-up and clean-up around it, the
// `--rows` option's list of table sizes, and the word a summary gives a target. Google
// Benchmark's own loop is not used where each run needs a fresh table.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

// The middle value of `values`, or the mean of the two middle ones when their number is even;
// 0 when there are none.
double Median(std::vector<double> values);

// The median, in seconds, of `repetitions` runs of `timed`, each after an untimed `prepare` and
// followed by an untimed `clean`.
double MedianSeconds(int repetitions, const std::function<void()>& prepare,
                     const std::function<void()>& timed, const std::function<void()>& clean);

// A comma-separated list of row counts, each at least 1, as `--rows` takes it ("1000,100000").
// Throws std::invalid_argument for a count below 1, and the conversion error for one that is not
// a number.
std::vector<int> ParseSizes(std::string_view list);

// "met", or "NOT MET" so that a missed target stands out in a summary.
const char* Verdict(bool met);
