// The benchmarks with a timing loop of their own, for builds without Google
// Benchmark (the win32 build under wine): every case timed in turn, round
// after round, and the median of the rounds kept.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_summary.h"

namespace {

using corvane::bench::BenchCase;
using corvane::bench::Measured;
using Clock = std::chrono::steady_clock;

constexpr double kBatchNanoseconds = 2e6;  // each timing covers at least 2 ms
constexpr int kDefaultRounds = 15;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeBatch(const BenchCase& benchCase, int64_t runs) {
    const Clock::time_point start = Clock::now();
    for (int64_t n = 0; n < runs; ++n) {
        benchCase.run();
    }
    return secondsSince(start) * 1e9;
}

// Runs per batch, so that a batch takes kBatchNanoseconds.
int64_t calibrate(const BenchCase& benchCase) {
    benchCase.run();
    int64_t runs = 1;
    while (timeBatch(benchCase, runs) < kBatchNanoseconds && runs < (int64_t{1} << 30)) {
        runs *= 2;
    }
    return runs;
}

// Whether a case's name holds one of the filter's |-separated parts.
bool matches(const std::string& name, const std::string& filter) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = filter.find('|', start);
        if (name.find(filter.substr(start, end - start)) != std::string::npos) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = kDefaultRounds;
    const char* filter = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--filter=", 9) == 0) {
            filter = argv[i] + 9;
        }
    }
    std::vector<BenchCase> cases;
    for (BenchCase& benchCase : corvane::bench::portableCases()) {
        if (filter == nullptr || matches(benchCase.name, filter)) {
            cases.push_back(benchCase);
        }
    }
    std::vector<int64_t> batch;
    for (const BenchCase& benchCase : cases) {
        batch.push_back(calibrate(benchCase));
    }
    std::vector<std::vector<double>> times(cases.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            times[c].push_back(timeBatch(cases[c], batch[c]) / static_cast<double>(batch[c]));
        }
    }
    std::vector<Measured> results;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::vector<double>& samples = times[c];
        std::sort(samples.begin(), samples.end());
        const double median = samples[samples.size() / 2];
        results.push_back({cases[c].name, median, cases[c].samplesPerRun});
    }
#ifdef _WIN32
    const char* build = "win32: i686 mingw g++ " __VERSION__ " -msse2, own timing loop";
#else
    const char* build = "g++ " __VERSION__ ", own timing loop";
#endif
    const std::string title = std::string(build) + ", " + std::to_string(rounds) + " rounds";
    return corvane::bench::printSummary(title, results) ? 0 : 1;
}
