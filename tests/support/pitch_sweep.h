// Compares the increment of pitch after pitch with the platform's exp2 path.
#pragma once

#include <cstdint>
#include <cstring>

#include "oscillator/pitch_increment.h"

namespace corvane::testing {

inline constexpr float kLowestSweptPitch = -1.0f;  // 1.7 Hz, far below audible
inline constexpr float kHighestSweptPitch = 0.9f;  // where the module stops

inline uint32_t bitsOfFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatOfBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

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
            bitsOfFloat(pitchIncrement(pitch, inverseRate)) == bitsOfFloat(expected) &&
            (!decided || bitsOfFloat(fast) == bitsOfFloat(expected));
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
    for (uint32_t bits = negativeZero; bits <= bitsOfFloat(kLowestSweptPitch); bits += stride) {
        sweep.check(floatOfBits(bits), inverseRate);
    }
    for (uint32_t bits = 0; bits <= bitsOfFloat(kHighestSweptPitch); bits += stride) {
        sweep.check(floatOfBits(bits), inverseRate);
    }
    return sweep;
}

}  // namespace corvane::testing
