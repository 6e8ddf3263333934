// The summary table of a benchmark run: each case's median, its ratio to its
// reference in the same run, and whether each target is met.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_cases.h"

namespace corvane::bench {

struct Measured {
    std::string name;
    double nanosecondsPerRun = 0.0;  // median
    int32_t samplesPerRun = 0;
    Comparison comparison = {};
    double spreadPercent = -1.0;  // of the repetitions about the median; < 0: one timing
    // The median of the ratios to the reference timed beside it, per sample;
    // 0 where the two were not timed side by side.
    double pairedRatio = 0.0;
};

inline constexpr char kFirstOpenName[] = "first open of the process";

// Prints the table and the targets; returns whether every target is met.
// Without STK cases the STK target is left out, and targets that only hold
// natively are only reported unless native is set.
bool printSummary(const std::string& title, const std::vector<Measured>& results, bool native);

}  // namespace corvane::bench
