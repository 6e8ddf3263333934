// The native benchmarks on Google Benchmark, with the STK oscillators for
// comparison; the summary table follows Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_summary.h"
#include "bench/stk_cases.h"

namespace {

using corvane::bench::BenchCase;
using corvane::bench::Measured;

// Registers the statistic and recognises it again in ReportRuns, so both have to use this one
// name.
constexpr char kSpreadName[] = "spread";

// Half the interquartile range of the repetitions, over their median.
double halfInterquartileRange(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Takes the nearest value by rank, without interpolating. Of the five values 98, 99, 100, 103
    // and 110 the quartiles are 99 and 103 and the median 100, which gives (103 - 99) / 2 / 100 =
    // 0.02. The list must not be empty.
    const auto at = [&sorted](double q) {
        return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
    };
    return at(0.5) > 0.0 ? (at(0.75) - at(0.25)) / 2.0 / at(0.5) : 0.0;
}

// Google Benchmark's console output, keeping each case's median (or its
// only run when there are no repetitions) and spread.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // Stores times under the registered name, which main uses to match them to its cases, then
    // hands the runs on so that the usual console output still appears.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    medians_[name] = run.GetAdjustedRealTime();
                } else if (run.aggregate_name == kSpreadName) {
                    // The statistic arrives as a plain fraction and not as a time, so it is read
                    // without the time unit's scaling: 0.02 becomes 2 percent.
                    spreads_[name] = 100.0 * run.real_accumulated_time;
                }
            } else if (medians_.find(name) == medians_.end() || run.repetitions <= 1) {
                // With repetitions, the first one's time holds the place until the median
                // aggregate overwrites it. With a single run this is the final value.
                medians_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& medians() const { return medians_; }
    double spread(const std::string& name) const {
        const auto found = spreads_.find(name);
        // -1 is what the summary takes to mean a single timing.
        return found == spreads_.end() ? -1.0 : found->second;
    }

  private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> spreads_;
};

}  // namespace

int main(int argc, char** argv) {
    // Before any other object exists.
    const double firstOpen = corvane::bench::timeOpen();
    // Building the cases already opens oscillators, which is why the first open is timed above and
    // not among them.
    std::vector<BenchCase> cases = corvane::bench::portableCases();
    for (BenchCase& stk : corvane::bench::stkCases()) {
        cases.push_back(stk);
    }
    for (const BenchCase& benchCase : cases) {
        // Copies for the lambda below, so that the registered benchmark does not depend on the
        // cases vector. The copied function still shares the case's state.
        const auto run = benchCase.run;
        const int32_t samples = benchCase.samplesPerRun;
        benchmark::RegisterBenchmark(benchCase.name.c_str(),
                                     [run, samples](benchmark::State& state) {
                                         for (auto _ : state) {
                                             run();
                                         }
                                         if (samples > 0) {
                                             // Lets Google Benchmark print samples per second for
                                             // the cases that play samples.
                                             state.SetItemsProcessed(state.iterations() * samples);
                                         }
                                     })
            ->Unit(benchmark::kNanosecond)
            ->ComputeStatistics(kSpreadName, halfInterquartileRange,
                                benchmark::StatisticUnit::kPercentage);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistake on the command
    // line and ends the program before any timing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Timed once and outside Google Benchmark, so it carries no spread; the summary finds its
    // reference by this name.
    std::vector<Measured> results = {{corvane::bench::kFirstOpenName, firstOpen, 0}};
    for (const BenchCase& benchCase : cases) {
        const auto found = reporter.medians().find(benchCase.name);
        // Cases that a filter flag left out have no median and are skipped; the summary copes with
        // missing names.
        if (found != reporter.medians().end()) {
            results.push_back({benchCase.name, found->second, benchCase.samplesPerRun,
                               benchCase.comparison, reporter.spread(benchCase.name)});
        }
    }
    const bool met = corvane::bench::printSummary(
        "native: x86-64 g++ " __VERSION__ ", Google Benchmark", results, true);
    // The exit status tells a calling script whether the targets were met.
    return met ? 0 : 1;
}
