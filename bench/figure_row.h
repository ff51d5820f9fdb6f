#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The benchmarks' common output: every figure is printed beside its floor,
// measured in the same run, with their ratio, the goal and the spread of the
// ratio over the runs, as one "ROW" line that bench/run-all.sh gathers into
// one table.
namespace orvane::bench {

struct FigureRow {
    std::string figure; // what was measured
    std::string value;  // the figure, with its unit
    std::string floor;  // what it is compared with, with the floor's value
    double ratio = 0;   // figure / floor
    std::string goal;   // "-" for a figure without one
    bool met = false;
    std::string spread; // of the ratio over the runs; empty for none
};

inline void printRow(const FigureRow &row)
{
    std::printf("ROW\t%s\t%s\t%s\t%.2f\t%s\t%s\t%s\n", row.figure.c_str(), row.value.c_str(),
                row.floor.c_str(), row.ratio, row.goal.c_str(),
                row.goal == "-" ? "-"
                : row.met       ? "met"
                                : "NOT MET",
                row.spread.empty() ? "-" : row.spread.c_str());
    std::fflush(stdout);
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The value below which a share `q` of the values lie, between neighbours.
inline double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

[[gnu::format(printf, 1, 2)]] inline std::string format(const char *pattern, ...)
{
    char text[128];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}

// The spread of per-run ratios: quartiles and extremes.
inline std::string spreadOf(const std::vector<double> &ratios)
{
    if (ratios.empty())
        return {};
    return format("quartiles %.2f-%.2f, range %.2f-%.2f", quantile(ratios, 0.25),
                  quantile(ratios, 0.75), quantile(ratios, 0), quantile(ratios, 1));
}

// A field of /proc/<pid>/status such as "VmRSS" or "VmHWM", in kB; -1 when absent.
inline long statusKb(const std::string &pid, const std::string &field)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

} // namespace orvane::bench
