// How the panel's percent values (a bar's position across, its level down)
// map to pixels of the view at hand, and a bar's width: one definition for the
// paint and for the hit tests of the mouse.
#pragma once

#include <cstdint>

namespace corvane {

inline constexpr double kPercent = 0.01;
inline constexpr double kBarWidthPerPixel = 0.025;  // of the panel width

// Pixels per percent of the view's width (sx) and height (sy).
struct PanelScale {
    float sx;
    float sy;
};

inline PanelScale scaleOf(int32_t width, int32_t height) {
    return PanelScale{static_cast<float>(kPercent * static_cast<double>(width)),
                      static_cast<float>(kPercent * static_cast<double>(height))};
}

// What every paint sets the bar width to.
inline float barWidthOf(int32_t width) {
    return static_cast<float>(kBarWidthPerPixel * static_cast<double>(width));
}

// The level of a pointer row: the row in percent of the view's height.
inline float levelAt(int32_t y, float sy) {
    return static_cast<float>(y) / sy;
}

}  // namespace corvane
