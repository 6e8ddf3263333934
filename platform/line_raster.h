// Lines in pixels: the one-pixel pen picks, along the longer axis, the pixel
// nearest to the exact line (halves go to the smaller coordinate) and leaves out
// the end point; wider pens cover a band with round ends, end point included.
#pragma once

#include <cstdint>

#include "platform/drawing_surface.h"
#include "platform/pixel_canvas.h"

namespace corvane::platform {

void drawThinLine(PixelCanvas& canvas, Point from, Point to, uint32_t pixel);

// width > 1 pixels.
void drawWideLine(PixelCanvas& canvas, Point from, Point to, int64_t width, uint32_t pixel);

}  // namespace corvane::platform
