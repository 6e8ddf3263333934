// The strips of the panel's face, the menu strip along the top and the status
// strip along the bottom, and the menu strip's three buttons: one definition
// for painting and for the click that opens a menu.
#pragma once

#include <cstdint>

#include "platform/drawing_surface.h"
#include "wave/saturating_cast.h"

namespace corvane {

inline constexpr int32_t kStripHeight = 12;   // pixels, both strips: rows 0 to 11 on top
inline constexpr int32_t kMenuStripLeft = 1;  // a click in column 0 opens no menu

inline constexpr platform::Rect kWaveButton{0, 0, 37, kStripHeight};
inline constexpr platform::Rect kEditButton{38, 0, 75, kStripHeight};
inline constexpr platform::Rect kModeButton{76, 0, 112, kStripHeight};
inline constexpr platform::Rect kMenuButtons[] = {kWaveButton, kEditButton, kModeButton};

// The status strip's top row in a view of the given height.
inline int32_t statusStripTop(int32_t height) {
    return saturatingSubtract(height, kStripHeight);
}

}  // namespace corvane
