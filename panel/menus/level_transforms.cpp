// Resets, inversions, reversal, roll-offs, gain expansion and reduction on
// the 0 to 100 level scale, where 50 is silence. Levels are stored in single
// precision and every expression is evaluated in double.
#include "panel/menus/level_transforms.h"

#include <cstddef>

#include "panel/menus/menu_ids.h"

namespace corvane {
namespace {

constexpr double kSilence = kSilentLevel;
constexpr double kFullScale = 100.0;
constexpr std::size_t kHighFirst = 15;  // indices 0 to 14 are "low"

// The roll-offs' bound starts a little above its step, and both are
// single-precision constants; the running sum is kept in double.
constexpr float kRollOffStart = 1.612932f;
constexpr float kRollOffStep = 1.6129032f;

constexpr float kExpansionFloor = 20.0f;
constexpr float kExpansionCeiling = 80.0f;
constexpr float kExpansionBelow = 49.9f;  // compared in single precision
constexpr float kExpansionAbove = 50.1f;
constexpr float kReductionLow = 45.0f;
constexpr float kReductionHigh = 55.0f;
constexpr double kGainStep = 5.0;

double wide(float value) {
    return static_cast<double>(value);
}

float narrow(double value) {
    return static_cast<float>(value);
}

bool isOdd(std::size_t index) {
    return index % 2 == 1;
}

template <typename Pick>
void resetWhere(HarmonicLevels& levels, Pick pick) {
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        if (pick(i)) {
            levels[i].level = kSilentLevel;
        }
    }
}

float inverted(float level) {
    if (wide(level) > kSilence) {
        return narrow(kSilence - (wide(level) - kSilence));
    }
    return narrow((kSilence - wide(level)) + kSilence);
}

template <typename Pick>
void invertWhere(HarmonicLevels& levels, Pick pick) {
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        if (pick(i)) {
            levels[i].level = inverted(levels[i].level);
        }
    }
}

void resetAll(HarmonicLevels& levels) {
    resetWhere(levels, [](std::size_t) { return true; });
}
void resetOdd(HarmonicLevels& levels) {
    resetWhere(levels, [](std::size_t i) { return isOdd(i); });
}
void resetEven(HarmonicLevels& levels) {
    resetWhere(levels, [](std::size_t i) { return !isOdd(i); });
}
void resetLow(HarmonicLevels& levels) {
    resetWhere(levels, [](std::size_t i) { return i < kHighFirst; });
}
void resetHigh(HarmonicLevels& levels) {
    resetWhere(levels, [](std::size_t i) { return i >= kHighFirst; });
}
void invertAll(HarmonicLevels& levels) {
    invertWhere(levels, [](std::size_t) { return true; });
}
void invertOdd(HarmonicLevels& levels) {
    invertWhere(levels, [](std::size_t i) { return isOdd(i); });
}
void invertEven(HarmonicLevels& levels) {
    invertWhere(levels, [](std::size_t i) { return !isOdd(i); });
}

void reverse(HarmonicLevels& levels) {
    const HarmonicLevels former = levels;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        levels[i].level = former[kHarmonicCount - 1 - i].level;
    }
}

// The low harmonics keep close to silence, the high ones are free.
void lfRollOff(HarmonicLevels& levels) {
    double bound = wide(kRollOffStart);
    for (LevelPair& pair : levels) {
        if (kSilence - bound > wide(pair.level)) {
            pair.level = narrow(kSilence - bound);
        }
        if (kSilence + bound < wide(pair.level)) {
            pair.level = narrow(kSilence + bound);
        }
        bound += wide(kRollOffStep);
    }
}

// The high harmonics keep close to silence; at the last one the two limits
// cross and the upper one, applied second, wins.
void hfRollOff(HarmonicLevels& levels) {
    double bound = wide(kRollOffStart);
    for (LevelPair& pair : levels) {
        if (bound > wide(pair.level)) {
            pair.level = narrow(bound);
        }
        if (kFullScale - bound < wide(pair.level)) {
            pair.level = narrow(kFullScale - bound);
        }
        bound += wide(kRollOffStep);
    }
}

// Each test sees the value the one before left.
void gainExpansion(HarmonicLevels& levels) {
    for (LevelPair& pair : levels) {
        float level = pair.level;
        if (level < kExpansionFloor) {
            level = kExpansionFloor;
        }
        if (level > kExpansionCeiling) {
            level = kExpansionCeiling;
        }
        if (level < kExpansionBelow) {
            level = narrow(wide(level) - kGainStep);
        }
        if (level > kExpansionAbove) {
            level = narrow(wide(level) + kGainStep);
        }
        pair.level = level;
    }
}

void gainReduction(HarmonicLevels& levels) {
    for (LevelPair& pair : levels) {
        float level = pair.level;
        if (level >= kReductionLow && level <= kReductionHigh) {
            level = kSilentLevel;
        }
        if (level < kReductionLow) {
            level = narrow(wide(level) + kGainStep);
        }
        if (level > kReductionHigh) {
            level = narrow(wide(level) - kGainStep);
        }
        pair.level = level;
    }
}

struct TransformEntry {
    int32_t commandId;
    LevelTransform transform;
};

constexpr TransformEntry kTransforms[] = {
    {menu_id::kResetAll, resetAll},
    {menu_id::kResetOdd, resetOdd},
    {menu_id::kResetEven, resetEven},
    {menu_id::kResetLow, resetLow},
    {menu_id::kResetHigh, resetHigh},
    {menu_id::kInvertOdd, invertOdd},
    {menu_id::kInvertEven, invertEven},
    {menu_id::kInvertAll, invertAll},
    {menu_id::kReverse, reverse},
    {menu_id::kLfRollOff, lfRollOff},
    {menu_id::kHfRollOff, hfRollOff},
    {menu_id::kGainExpansion, gainExpansion},
    {menu_id::kGainReduction, gainReduction},
};

}  // namespace

LevelTransform levelTransformFor(int32_t commandId) {
    for (const TransformEntry& entry : kTransforms) {
        if (entry.commandId == commandId) {
            return entry.transform;
        }
    }
    return nullptr;
}

}  // namespace corvane
