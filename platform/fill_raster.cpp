// Solid and vertical-gradient rectangle fills, clipped to the canvas.
#include "platform/fill_raster.h"

#include <algorithm>

namespace corvane::platform {
namespace {

// Turns rectangles into horizontal pixel runs. Both fills reduce each axis to a half-open range in
// 64 bits, cut it to the canvas, then hand the canvas one span per row. They differ in how edges
// are ordered and in whether the pixel value is constant or worked out per row.
struct Range {
    int64_t from;  // included
    int64_t to;    // excluded
};

// With first 10 and second 7 the result is {8, 11}, pixels 8, 9 and 10; equal edges give an empty
// range. Widening before adding 1 keeps an edge at the int32_t maximum from overflowing.
Range solidRange(int32_t first, int32_t second) {
    if (first <= second) {
        return {first, second};
    }
    return {static_cast<int64_t>(second) + 1, static_cast<int64_t>(first) + 1};
}

// A range wholly outside comes back with from past to: {12, 20} with limit 10 gives {12, 10}, and
// the row loops then run zero times.
Range clip(Range range, int32_t limit) {
    return {std::max<int64_t>(range.from, 0), std::min<int64_t>(range.to, limit)};
}

// Channel value at row y, where the row `top` has topValue and `bottom` has
// bottomValue (top < bottom, top <= y <= bottom).
uint32_t interpolate(uint16_t topValue, uint16_t bottomValue, int64_t top, int64_t bottom,
                     int64_t y) {
    // From 0 to 65280 over rows 0 to 4, row 1 gives 65280 / 4 = 16320, whose high byte is 63.
    const int64_t mixed = topValue * (bottom - y) + bottomValue * (y - top);
    return static_cast<uint32_t>(mixed / (bottom - top)) >> 8;
}

}  // namespace

void fillRectangle(PixelCanvas& canvas, const Rect& rect, uint32_t pixel) {
    const Range columns = clip(solidRange(rect.left, rect.right), canvas.width());
    const Range rows = clip(solidRange(rect.top, rect.bottom), canvas.height());
    for (int64_t y = rows.from; y < rows.to; ++y) {
        canvas.fillSpan(y, columns.from, columns.to, pixel);
    }
}

void fillVerticalGradient(PixelCanvas& canvas, const GradientVertex& first,
                          const GradientVertex& second) {
    const bool firstOnTop = first.y <= second.y;
    const GradientVertex& upper = firstOnTop ? first : second;
    const GradientVertex& lower = firstOnTop ? second : first;
    const int64_t top = upper.y;
    const int64_t bottom = lower.y;
    const Range columns =
        clip({std::min(first.x, second.x), std::max(first.x, second.x)}, canvas.width());
    // Equal y values leave no rows, so interpolate never divides by zero. Colours still use the
    // unclipped top and bottom, so cutting rows off does not shift the gradient.
    const Range rows = clip({top, bottom}, canvas.height());
    for (int64_t y = rows.from; y < rows.to; ++y) {
        const uint32_t pixel = interpolate(upper.alpha, lower.alpha, top, bottom, y) << 24 |
                               interpolate(upper.red, lower.red, top, bottom, y) << 16 |
                               interpolate(upper.green, lower.green, top, bottom, y) << 8 |
                               interpolate(upper.blue, lower.blue, top, bottom, y);
        canvas.fillSpan(y, columns.from, columns.to, pixel);
    }
}

}  // namespace corvane::platform
