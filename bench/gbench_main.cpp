// The native benchmarks on Google Benchmark, with the STK oscillators for
// comparison; the summary table follows Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_summary.h"
#include "bench/stk_cases.h"

namespace {

using corvane::bench::BenchCase;
using corvane::bench::Measured;

// Google Benchmark's console output, keeping each case's median (or its
// only run when there are no repetitions).
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    medians_[name] = run.GetAdjustedRealTime();
                }
            } else if (medians_.find(name) == medians_.end() || run.repetitions <= 1) {
                medians_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& medians() const { return medians_; }

  private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<BenchCase> cases = corvane::bench::portableCases();
    for (BenchCase& stk : corvane::bench::stkCases()) {
        cases.push_back(stk);
    }
    for (const BenchCase& benchCase : cases) {
        const auto run = benchCase.run;
        const int32_t samples = benchCase.samplesPerRun;
        benchmark::RegisterBenchmark(benchCase.name.c_str(), [run,
                                                              samples](benchmark::State& state) {
            for (auto _ : state) {
                run();
            }
            if (samples > 0) {
                state.SetItemsProcessed(state.iterations() * samples);
            }
        })->Unit(benchmark::kNanosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<Measured> results;
    for (const BenchCase& benchCase : cases) {
        const auto found = reporter.medians().find(benchCase.name);
        if (found != reporter.medians().end()) {
            results.push_back({benchCase.name, found->second, benchCase.samplesPerRun});
        }
    }
    const bool met = corvane::bench::printSummary(
        "native: x86-64 g++ " __VERSION__ ", Google Benchmark", results);
    return met ? 0 : 1;
}
