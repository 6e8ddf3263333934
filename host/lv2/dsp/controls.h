// The control ports' ranges and defaults: the description lists them and
// the DSP holds every value it reads inside them.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/sync_square.h"
#include "core/voice.h"

namespace corvane::lv2 {

struct ControlRange {
    float minimum;
    float fallback;  // the port's default
    float maximum;

    // A host may write anything to a control port: a value outside the
    // range is held at its end, one that is not a number gives the default.
    float hold(float value) const {
        return std::isnan(value) ? fallback : std::clamp(value, minimum, maximum);
    }
};

namespace controls {
inline constexpr host::VoiceSettings kVoiceDefaults{};
inline constexpr ControlRange kAttackMs{0.0f, static_cast<float>(kVoiceDefaults.attackMs), 2000.0f};
inline constexpr ControlRange kReleaseMs{0.0f, static_cast<float>(kVoiceDefaults.releaseMs),
                                         5000.0f};
inline constexpr int kMostVoices = 16;
inline constexpr ControlRange kVoices{1.0f, 8.0f, static_cast<float>(kMostVoices)};
inline constexpr ControlRange kSyncSweepOctaves{
    0.0f, 0.0f, static_cast<float>(host::SyncSquare::kMostRaiseOctaves)};
inline constexpr ControlRange kBendSemitones{0.0f, static_cast<float>(kVoiceDefaults.bendSemitones),
                                             24.0f};
inline constexpr ControlRange kToggle{0.0f, 0.0f, 1.0f};
}  // namespace controls

}  // namespace corvane::lv2
