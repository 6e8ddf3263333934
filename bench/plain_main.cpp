// The benchmarks with a timing loop of their own, for builds without Google
// Benchmark (the win32 build under wine): round after round, every case timed
// in an order shuffled anew each round, each right beside its reference (in
// either order), so that the two see the same neighbours' load and their
// ratio is taken round by round; rounds go on until the medians settle, and
// each median is reported with the spread of its rounds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_summary.h"

namespace {

using corvane::bench::BenchCase;
using corvane::bench::Measured;
using Clock = std::chrono::steady_clock;

constexpr double kBatchNanoseconds = 2e6;  // each timing covers at least 2 ms
constexpr int kDefaultRounds = 15;         // rounds before the medians are looked at
constexpr int kSettleRounds = 5;           // rounds between two looks
constexpr int kMaximumRounds = 150;        // the medians are taken as they are then
constexpr double kSettledChange = 0.01;    // no median moved by more than this between looks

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

double quantile(std::vector<double> samples, double at) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(at * static_cast<double>(samples.size() - 1) + 0.5)];
}

std::vector<double> mediansOf(const std::vector<std::vector<double>>& times) {
    std::vector<double> medians;
    for (const std::vector<double>& samples : times) {
        medians.push_back(quantile(samples, 0.5));
    }
    return medians;
}

bool settled(const std::vector<double>& before, const std::vector<double>& now) {
    for (std::size_t c = 0; c < now.size(); ++c) {
        if (std::abs(now[c] - before[c]) > kSettledChange * before[c]) {
            return false;
        }
    }
    return true;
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
    // Before any other object exists.
    const double firstOpen = corvane::bench::timeOpen();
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
    std::vector<std::size_t> reference(cases.size(), cases.size());
    for (std::size_t c = 0; c < cases.size(); ++c) {
        for (std::size_t r = 0; r < cases.size(); ++r) {
            if (cases[r].name == cases[c].comparison.reference) {
                reference[c] = r;
            }
        }
    }
    const auto timeOnce = [&cases, &batch](std::size_t c) {
        return timeBatch(cases[c], batch[c]) / static_cast<double>(batch[c]);
    };
    std::vector<std::vector<double>> times(cases.size());
    std::vector<std::vector<double>> ratios(cases.size());
    std::vector<std::size_t> order(cases.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 shuffler(1);
    std::vector<double> looked;
    int round = 0;
    while (round < kMaximumRounds) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (std::size_t c : order) {
            const std::size_t r = reference[c];
            if (r == cases.size()) {
                times[c].push_back(timeOnce(c));
                continue;
            }
            const bool referenceFirst = (shuffler() & 1) != 0;
            const double first = timeOnce(referenceFirst ? r : c);
            const double second = timeOnce(referenceFirst ? c : r);
            const double own = referenceFirst ? second : first;
            const double theirs = referenceFirst ? first : second;
            times[c].push_back(own);
            times[r].push_back(theirs);
            ratios[c].push_back(own / theirs);
        }
        ++round;
        if (round >= rounds && (round - rounds) % kSettleRounds == 0) {
            // What the verdicts read: ratios where there are, times elsewhere.
            std::vector<double> medians = mediansOf(times);
            for (std::size_t c = 0; c < cases.size(); ++c) {
                if (!ratios[c].empty()) {
                    medians[c] = quantile(ratios[c], 0.5);
                }
            }
            if (!looked.empty() && settled(looked, medians)) {
                break;
            }
            looked = medians;
        }
    }
    std::vector<Measured> results;
    if (filter == nullptr) {
        results.push_back({corvane::bench::kFirstOpenName, firstOpen, 0});
    }
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const double median = quantile(times[c], 0.5);
        const double halfRange = (quantile(times[c], 0.75) - quantile(times[c], 0.25)) / 2.0;
        Measured result{cases[c].name, median, cases[c].samplesPerRun, cases[c].comparison,
                        100.0 * halfRange / median};
        if (!ratios[c].empty()) {
            // Per sample over per sample: the two may play different counts.
            const double samples = cases[c].samplesPerRun > 0 ? cases[c].samplesPerRun : 1;
            const BenchCase& other = cases[reference[c]];
            const double otherSamples = other.samplesPerRun > 0 ? other.samplesPerRun : 1;
            result.pairedRatio = quantile(ratios[c], 0.5) * otherSamples / samples;
        }
        results.push_back(result);
    }
#if defined(_WIN32)
    const char* build = "win32: i686 mingw g++ " __VERSION__ " -msse2, own timing loop";
#elif defined(__EMSCRIPTEN__)
    const char* build = "wasm: emscripten clang " __clang_version__ " -msimd128 -msse2, own timing loop";
#else
    const char* build = "g++ " __VERSION__ ", own timing loop";
#endif
    const std::string title = std::string(build) + ", " + std::to_string(round) + " rounds";
    return corvane::bench::printSummary(title, results, false) ? 0 : 1;
}
