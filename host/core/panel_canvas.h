// What the host paints a panel on: a pixel buffer of its own, handed to the
// paint opcode as this platform's device context.
#pragma once

#include <corvane/host_callback.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace corvane::host {

// A panel's face as the host keeps it: width × height pixels, 0x00RRGGBB,
// top row first.
struct PanelImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int32_t x, int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// What the host puts on the surface before the panel draws: the panel paints
// no background of its own, and draws some lines with the current pen.
struct PaintSettings {
    uint32_t background = 0x000000;  // 0x00RRGGBB
    uint32_t penColor = 0xE0E0E0;    // 0x00RRGGBB, a light grey
    int32_t penWidth = 1;            // pixels
};

// Without Windows the device context is the address of a CorvaneSurface over
// the host's buffer; on Windows it is a memory device context over a 32-bit
// DIB section. Either way the pixels read back in the same layout.
class PanelCanvas {
  public:
    // A size of zero or below gives a canvas whose device context is 0.
    PanelCanvas(int32_t width, int32_t height, const PaintSettings& settings);
    ~PanelCanvas();
    PanelCanvas(const PanelCanvas&) = delete;
    PanelCanvas& operator=(const PanelCanvas&) = delete;

    CorvaneWord deviceContext() const;
    // The pixels as they stand, once the paint has returned.
    PanelImage image() const;

  private:
    struct Platform;
    std::unique_ptr<Platform> platform_;
    int32_t width_;
    int32_t height_;
};

}  // namespace corvane::host
