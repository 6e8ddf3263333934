// The level transformations of the Edit menu's "Amplitude" and "Harmonics"
// submenus. They change only the level of each pair, never its position.
#pragma once

#include <cstdint>

#include "wave/harmonic_levels.h"

namespace corvane {

using LevelTransform = void (*)(HarmonicLevels& levels);

// The transformation behind a menu id, null for any other id.
LevelTransform levelTransformFor(int32_t commandId);

}  // namespace corvane
