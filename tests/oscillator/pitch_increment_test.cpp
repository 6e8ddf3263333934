// The fast increment of a pitch against the platform's exp2 path, bit for bit.
#include "oscillator/pitch_increment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/pitch_sweep.h"

namespace {

using corvane::pitchIncrement;
using corvane::platformPitchIncrement;
using corvane::testing::bitsOf;
using corvane::testing::PitchSweep;
using corvane::testing::sweepPitches;

// The inverse sample rates a host may set, and extremes the module accepts.
const float kInverseRates[] = {1.0f / 44100.0f,
                               1.0f / 48000.0f,
                               1.0f / 8000.0f,
                               1.0f / 96000.0f,
                               1.0f / 192000.0f,
                               1.0f / 22050.0f,
                               1.0f,
                               1e-30f,
                               1e30f};

// Every float pitch of the range is checked by tests/tools, a run too long
// for the unit tests; here a sample of it.
TEST(PitchIncrement, DenseSampleOfPitchesAtEverySampleRate) {
    // Strides prime to every power of two visit every pattern of low bits.
    constexpr uint32_t kDenseStride = 97;
    constexpr uint32_t kSparseStride = 1021;
    int64_t leftToPlatform = 0;
    for (float inverseRate : kInverseRates) {
        const uint32_t stride = inverseRate == kInverseRates[0] ? kDenseStride : kSparseStride;
        const PitchSweep sweep = sweepPitches(inverseRate, stride);
        EXPECT_EQ(sweep.mismatches, 0)
            << "inverse rate " << inverseRate << ", first at pitch " << sweep.firstMismatch;
        leftToPlatform += sweep.leftToPlatform;
    }
    // The guard is reached, and the pitches it hands over agree as well.
    EXPECT_GT(leftToPlatform, 0);
}

TEST(PitchIncrement, PitchesAndRatesOutsideTheFastRange) {
    const float pitches[] = {-1e30f,
                             -27.0f,
                             -25.1f,
                             -12.0f,
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(),
                             -0.0f,
                             0.5f};
    const float rates[] = {std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                           0.0f, 1.0f / 44100.0f};
    for (float pitch : pitches) {
        for (float rate : rates) {
            EXPECT_EQ(bitsOf(pitchIncrement(pitch, rate)),
                      bitsOf(platformPitchIncrement(pitch, rate)))
                << "pitch " << pitch << ", inverse rate " << rate;
        }
    }
}

}  // namespace
