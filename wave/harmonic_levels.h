// The 31 level pairs that the panel and the oscillator both describe a wave with.
#pragma once

#include <array>
#include <cstddef>

namespace corvane {

inline constexpr std::size_t kHarmonicCount = 31;

// Level 50 is silence; 0 is full positive and 100 full negative amplitude.
inline constexpr float kSilentLevel = 50.0f;

struct LevelPair {
    float position = 0.0f;  // bar's left edge, percent of panel width
    float level = 0.0f;     // bar's end, percent of panel height
};

// Pair i belongs to harmonic i + 1. Nothing here clamps either field.
using HarmonicLevels = std::array<LevelPair, kHarmonicCount>;

}  // namespace corvane
