// What the panel keeps from one host call to the next, in one place: the
// wave being edited, the display settings, one step of undo and the pointer.
#pragma once

#include <cstdint>

#include "panel/display_styles.h"
#include "platform/drawing_surface.h"
#include "wave/harmonic_levels.h"

namespace corvane {

inline constexpr int32_t kNoBar = -1;
inline constexpr int32_t kPresetNameSize = 24;   // bytes with the NUL
inline constexpr float kInitialBarWidth = 6.0f;  // pixels, until the first paint

struct PanelState {
    HarmonicLevels levels{};
    int32_t dragBar = kNoBar;           // bar hit by the latest press or move
    uint8_t publishing = 0;             // 1 while the panel sets the pin itself
    float barWidth = kInitialBarWidth;  // pixels; every paint sets it
    char presetName[kPresetNameSize] = "Sine";
    int32_t undoAvailable = 0;
    int32_t displayStyle = kGradient;  // a DisplayStyle
    float undoLevels[kHarmonicCount] = {};
    int32_t shownHarmonic = 0;  // drawn plus 1
    int32_t shownLevel = 0;     // drawn plus 1
    // The gradient fill's arguments, kept here so that a paint allocates nothing.
    platform::GradientVertex gradientVertices[2] = {};
    platform::GradientRect gradientRect = {};
};

}  // namespace corvane
