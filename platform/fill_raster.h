// Rectangle fills in pixels, with the edge rules of the Windows functions.
#pragma once

#include <cstdint>

#include "platform/drawing_surface.h"
#include "platform/pixel_canvas.h"

namespace corvane::platform {

// Each axis runs from its first edge, included, toward its second, excluded:
// left to right in the usual order; given right-to-left, the columns
// right + 1 to left. Rows alike.
void fillRectangle(PixelCanvas& canvas, const Rect& rect, uint32_t pixel);

// Rows from the smaller to the larger y (excluded), columns likewise, whatever
// the vertex order. Each row gets the colour interpolated between the two
// vertices' rows in 16 bits per channel, rounded down, then its high byte.
void fillVerticalGradient(PixelCanvas& canvas, const GradientVertex& first,
                          const GradientVertex& second);

}  // namespace corvane::platform
