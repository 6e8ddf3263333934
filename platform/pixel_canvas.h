// A clipped view of a 32-bit pixel buffer: every write outside width x height
// is dropped, whatever the coordinates.
#pragma once

#include <corvane/portable_surface.h>

#include <cstddef>
#include <cstdint>

namespace corvane::platform {

class PixelCanvas {
  public:
    // An unusable record (null, no pixels, empty, or rows that do not fit their
    // stride) gives an empty canvas that draws nothing.
    explicit PixelCanvas(const CorvaneSurface* record) {
        if (record == nullptr || record->pixels == nullptr || record->width <= 0 ||
            record->height <= 0 || record->stride % static_cast<int32_t>(sizeof(uint32_t)) != 0 ||
            static_cast<int64_t>(record->stride) <
                static_cast<int64_t>(record->width) * static_cast<int64_t>(sizeof(uint32_t))) {
            return;
        }
        pixels_ = record->pixels;
        width_ = record->width;
        height_ = record->height;
        stride_ = record->stride;
    }

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    void plot(int64_t x, int64_t y, uint32_t pixel) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) {
            row(y)[x] = pixel;
        }
    }

    // Columns left up to, not including, right.
    void fillSpan(int64_t y, int64_t left, int64_t right, uint32_t pixel) {
        if (y < 0 || y >= height_) {
            return;
        }
        const int64_t from = left < 0 ? 0 : left;
        const int64_t to = right > width_ ? width_ : right;
        uint32_t* line = row(y);
        for (int64_t x = from; x < to; ++x) {
            line[x] = pixel;
        }
    }

  private:
    uint32_t* row(int64_t y) {
        auto* bytes = reinterpret_cast<unsigned char*>(pixels_);
        return reinterpret_cast<uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y * stride_));
    }

    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
};

}  // namespace corvane::platform
