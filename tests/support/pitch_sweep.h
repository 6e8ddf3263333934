// Compares the increment of pitch after pitch with the platform's exp2 path.
#pragma once

#include <cstdint>

#include "oscillator/pitch_increment.h"
#include "support/float_bits.h"

namespace corvane::testing {

inline constexpr float kLowestSweptPitch = -1.0f;  // 1.7 Hz, far below audible
inline constexpr float kHighestSweptPitch = 0.9f;  // where the module stops

// Disagreements with the platform's path, and the pitches that the fast path
// left to it.
struct PitchSweep {
    int64_t mismatches = 0;
    int64_t leftToPlatform = 0;
    float firstMismatch = 0.0f;

    void check(float pitch, float inverseRate) {
        const float expected = platformPitchIncrement(pitch, inverseRate);
        float fast = 0.0f;
        const bool decided = fastPitchIncrement(pitch, inverseRate, fast);
        leftToPlatform += decided ? 0 : 1;
        const bool same =
            bitsOf(pitchIncrement(pitch, inverseRate)) == bitsOf(expected) &&
            (!decided || bitsOf(fast) == bitsOf(expected));
        if (!same && mismatches++ == 0) {
            firstMismatch = pitch;
        }
    }
};

// Every stride-th float pitch in [-1, 0.9]. The floats of one sign from 0 up
// to a limit are the bit patterns from the sign bit up to the limit's.
inline PitchSweep sweepPitches(float inverseRate, uint32_t stride) {
    PitchSweep sweep;
    const uint32_t negativeZero = 0x80000000u;
    for (uint32_t bits = negativeZero; bits <= bitsOf(kLowestSweptPitch); bits += stride) {
        sweep.check(floatOfBits(bits), inverseRate);
    }
    for (uint32_t bits = 0; bits <= bitsOf(kHighestSweptPitch); bits += stride) {
        sweep.check(floatOfBits(bits), inverseRate);
    }
    return sweep;
}

}  // namespace corvane::testing
