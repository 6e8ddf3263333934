// Writes a panel image as an 8-bit RGB PNG file that appears only when
// complete, each pixel enlarged to a square of scale × scale.
#pragma once

#include <cstdint>
#include <string>

#include "core/panel_canvas.h"

namespace corvane::host {

constexpr int32_t kMaxPngScale = 16;

bool writePng(const std::string& target, const PanelImage& image, int32_t scale,
              std::string& error);

}  // namespace corvane::host
