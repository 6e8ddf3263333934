// The summary table of a benchmark run: each case's median, its ratio to its
// reference in the same run, and whether each target is met.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::bench {

struct Measured {
    std::string name;
    double nanosecondsPerRun = 0.0;  // median
    int32_t samplesPerRun = 0;
};

// Prints the table and the targets; returns whether every target is met.
// Without STK cases the STK target is left out.
bool printSummary(const std::string& title, const std::vector<Measured>& results);

}  // namespace corvane::bench
