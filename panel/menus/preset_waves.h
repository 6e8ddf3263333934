// The nineteen built-in waves of the Wave menu: each a wave text made of one
// of three x rows and the preset's own y values, written as stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wave/wave_text.h"

namespace corvane {

// Which x values a preset's text carries: the even 0.3 grid (a), the grid
// writer's values (b), or the grid writer's characters (c).
enum class PresetXRow { a, b, c };

struct PresetWave {
    int32_t commandId;  // the Wave menu item's id
    int32_t loadId;     // what loadPreset looks it up by
    const char* name;   // the menu text and the panel's preset name
    PresetXRow xRow;
    const char* yValues;  // 31 numbers separated by single spaces, index 0 first
};

inline constexpr std::size_t kPresetCount = 19;

// In menu order: "Sine", the saws, ramps, "Square", "Pulse", "Digital 1" to 10.
extern const std::array<PresetWave, kPresetCount> presetWaves;

// Null when no preset has the id.
const PresetWave* findPresetByCommand(int32_t commandId);
const PresetWave* findPresetByLoadId(int32_t loadId);

// "(x,y)" for the 31 pairs, back to back, no line end.
WaveText presetWaveText(const PresetWave& preset);

}  // namespace corvane
