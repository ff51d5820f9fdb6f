/*
 * Measures readForecastReply on generated replies of 1,000, 10,000 and 100,000 forecasts against a
 * bare scan that only counts "<match" openings, the speed no reader can beat. A custom reporter
 * prints Google Benchmark's usual output while keeping each run's CPU time per iteration, keyed by
 * benchmark and argument. main runs every benchmark through that reporter and only then calls
 * printRatios, since the figure rows come solely from what ReportRuns gathered.
 */
#include "bench/figure_row.h"
#include "service/forecast_reply.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string_view>
#include <vector>

namespace {

// A reply shaped like the service's: every forecast with all twelve fields.
QByteArray makeReply(int forecasts)
{
    QByteArray reply = "<PODPISKA>VIP 30 days</PODPISKA><profit>1520</profit>\r\n";
    // About 400 bytes are reserved per forecast so that the appends below seldom reallocate.
    reply.reserve(reply.size() + qsizetype(forecasts) * 400);
    for (int i = 0; i < forecasts; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Names are padded with spaces and musum runs from -20 to 19 (i = 5 gives -15, i = 39
        // gives 19), so the reader meets padding and negative numbers.
        reply += "<match num=\"" + n + "\"><id>" + n +
                 "</id><date>12.03.2026</date><time>19:45</time>"
                 "<home> \xc4\xe8\xed\xe0\xec\xee \xcc\xee\xf1\xea\xe2\xe0 </home>"
                 "<away> Real Madrid </away><kf>1.85</kf><itog>+</itog><bet>1X</bet>"
                 "<score>2:1</score><liga> Spain. Primera Division </liga><orvane>Expert " +
                 n + "</orvane><musum>" + QByteArray::number(i % 40 - 20) + "</musum></match>\r\n";
    }
    return reply;
}

void BM_ReadForecastReply(benchmark::State &state)
{
    // The reply is built outside the timed loop, so only the reading is timed.
    const QByteArray reply = makeReply(int(state.range(0)));
    for (auto _ : state) {
        orvane::ForecastReply read = orvane::readForecastReply(reply);
        benchmark::DoNotOptimize(read.matches.data());
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The memory-speed limit: finding every forecast and nothing more.
void BM_RawScanForMatch(benchmark::State &state)
{
    const QByteArray reply = makeReply(int(state.range(0)));
    const std::string_view text(reply.constData(), std::size_t(reply.size()));
    for (auto _ : state) {
        std::size_t count = 0;
        // at + 1 steps past the last hit so it is not found again; "</match" holds no "<match" and
        // neither does the leading text, so count equals the forecast count.
        for (std::size_t at = text.find("<match"); at != std::string_view::npos;
             at = text.find("<match", at + 1))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ReadForecastReply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawScanForMatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

namespace {

// Prints Google Benchmark's own lines, and keeps each benchmark's CPU time per
// iteration for the ratio rows at the end: CPU time, kernel's included, holds
// better than wall-clock time when other work shares the machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // Created on first sight, keyed by function name, then by the argument text such as
            // "1000".
            Times &times = m_times[run.run_name.function_name][run.run_name.args];
            // With repetitions, the median aggregate overrides the per-iteration times in value();
            // without them, each size has just its single time.
            if (run.run_type == Run::RT_Iteration)
                times.each.push_back(run.GetAdjustedCPUTime());
            else if (run.aggregate_name == "median")
                times.median = run.GetAdjustedCPUTime();
        }
    }

    // The reading's speed beside the bare scan's, at every size both ran.
    void printRatios() const
    {
        const auto read = m_times.find("BM_ReadForecastReply");
        const auto scan = m_times.find("BM_RawScanForMatch");
        // Either benchmark may have been filtered out on the command line; then there is nothing
        // to compare.
        if (read == m_times.end() || scan == m_times.end())
            return;
        for (const auto &[size, readTimes] : read->second) {
            const auto scanTimes = scan->second.find(size);
            if (scanTimes == scan->second.end())
                continue;
            const double readUs = readTimes.value();
            const double scanUs = scanTimes->second.value();
            // Reading in 2000 us against a 500 us scan gives a share of 0.25 and a printed ratio
            // of 4.0, missing the goal; the goal holds at a ratio of 2.0 or below.
            const double share = scanUs / readUs; // speed of reading / speed of the scan
            orvane::bench::printRow({"reply reading, " + size + " forecasts (time per reply)",
                                     orvane::bench::format("%.0f us", readUs),
                                     orvane::bench::format("raw string_view scan %.0f us", scanUs),
                                     readUs / scanUs,
                                     "<= 2.0x (half the scan's speed)",
                                     share >= 0.5,
                                     {}});
        }
    }

private:
    struct Times {
        std::vector<double> each;
        // -1 marks that no median aggregate arrived.
        double median = -1;
        double value() const { return median >= 0 ? median : orvane::bench::median(each); }
    };
    // Sizes are ordered as strings, which for "1000", "10000" and "100000" matches numeric order.
    std::map<std::string, std::map<std::string, Times>> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // An unknown argument stops the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
