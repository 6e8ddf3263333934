// The portable backend's only font: 3x5 glyphs with one descender row for the
// printable ASCII characters, in 4x8 cells, used whatever face is asked for.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pixel_canvas.h"

namespace corvane::platform {

constexpr int32_t kFontCellWidth = 4;   // pixels; also the advance per character
constexpr int32_t kFontCellHeight = 8;  // pixels
constexpr int32_t kFontBaseline = 7;    // row of the cell just below the glyph bodies

// Whether the glyph of a character covers pixel (column, row) of its cell;
// characters outside 32..126 have empty cells.
bool glyphCovers(unsigned char character, int32_t column, int32_t row);

// Draws length characters in cells side by side, the first cell's top-left
// corner at (x, y). Without a background the cells' other pixels stay as they
// are.
void drawBitmapText(PixelCanvas& canvas, int64_t x, int64_t y, const char* text, int32_t length,
                    uint32_t pixel, std::optional<uint32_t> background);

}  // namespace corvane::platform
