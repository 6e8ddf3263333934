// The oscillator object keeps its tables and little else: the sines that the
// rebuild sums are shared by the process, not held per object.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "oscillator/oscillator_module.h"

namespace {

TEST(PerformanceMemory, AnOscillatorHoldsItsTablesAndAtMostOneKilobyteMore) {
    constexpr std::size_t kTablesAndDifferences = 2 * sizeof(corvane::WavetableSet);
    constexpr std::size_t kOneKilobyte = 1024;
    EXPECT_LE(sizeof(corvane::OscillatorModule), kTablesAndDifferences + kOneKilobyte);
}

// generate loads whole entries with aligned loads; objects come from new as
// the module's factory calls it, between allocations of other sizes.
TEST(PerformanceMemory, ThePlayingTableOfEveryNewObjectIsAlignedToACacheLine) {
    std::vector<std::unique_ptr<corvane::OscillatorModule>> objects;
    std::vector<std::unique_ptr<char[]>> others;
    for (std::size_t n = 0; n < 16; ++n) {
        others.emplace_back(new char[8 * n + 4]);
        objects.emplace_back(new (std::nothrow) corvane::OscillatorModule(nullptr, 0));
        ASSERT_NE(objects.back(), nullptr);
        const auto address =
            reinterpret_cast<std::uintptr_t>(objects.back()->oscillator().playedTable().data());
        EXPECT_EQ(address % corvane::WavetableOscillator::kCacheLineBytes, 0u) << n;
    }
}

}  // namespace
