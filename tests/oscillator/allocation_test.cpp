// The process functions allocate nothing and call the host only for
// kAudioRequestSilent.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/allocation_counter.h"
#include "support/oscillator_rig.h"

namespace {

using corvane::testing::AllocationScope;
using corvane::testing::OscillatorRig;

// Global so that the compiler can't prove the vectors unused and leave out the new and delete
// pairs being counted.
std::vector<int>* escaped = nullptr;

TEST(AllocationCounter, SeesAnAllocationWhileArmedOnly) {
    // Frees what an earlier repetition left behind, before counting starts; on the first run the
    // pointer is null and this does nothing.
    delete escaped;
    escaped = new std::vector<int>(4);
    AllocationScope scope;
    EXPECT_EQ(scope.allocations(), 0);
    delete escaped;
    escaped = new std::vector<int>(8);
    EXPECT_EQ(scope.allocations(), 2);  // the vector and its elements
    EXPECT_EQ(scope.deallocations(), 2);
}

TEST(OscillatorAllocation, GenerateNeitherAllocatesNorCallsTheHost) {
    OscillatorRig rig;
    rig.open();
    rig.setShape("(0,5)(0,-2)(0,1)");
    for (std::size_t n = 0; n < rig.sync.size(); ++n) {
        // Sync changes sign every 37 samples, so it rises once every 74, at shifting places within
        // the 128-sample blocks.
        rig.sync[n] = (n / 37) % 2 == 0 ? -0.5f : 0.5f;
        rig.pitch[n] = 0.1f + 0.0001f * static_cast<float>(n);
    }
    rig.host.clear();
    int64_t allocations = 0;
    {
        AllocationScope scope;
        for (int32_t block = 0; block < 64; ++block) {
            rig.process(block * 128, 128);
        }
        // Read while the scope is alive but checked after it ends, so allocations by the test
        // framework aren't counted.
        allocations = scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(rig.host.requests().empty());
}

TEST(OscillatorAllocation, SilenceAllocatesNothingAndMakesOnlyTheSilentRequest) {
    OscillatorRig rig;
    rig.open(44100.0f, 1024);
    rig.setMute(0);
    rig.host.clear();
    int64_t allocations = 0;
    {
        AllocationScope scope;
        for (int32_t block = 0; block < 8; ++block) {
            rig.process(block * 256, 256);
        }
        allocations = scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
    // Eight blocks are processed, yet five requests are expected: one per block would give eight.
    EXPECT_EQ(rig.host.requestNumbers(), std::vector<int32_t>(5, kAudioRequestSilent));
}

}  // namespace
