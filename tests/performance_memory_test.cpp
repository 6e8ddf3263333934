// The oscillator object keeps its tables and little else: the sines that the
// rebuild sums are shared by the process, not held per object.
#include <gtest/gtest.h>

#include "oscillator/oscillator_module.h"

namespace {

TEST(PerformanceMemory, AnOscillatorHoldsItsTablesAndAtMostOneKilobyteMore) {
    constexpr std::size_t kTablesAndDifferences = 2 * sizeof(corvane::WavetableSet);
    constexpr std::size_t kOneKilobyte = 1024;
    EXPECT_LE(sizeof(corvane::OscillatorModule), kTablesAndDifferences + kOneKilobyte);
}

}  // namespace
