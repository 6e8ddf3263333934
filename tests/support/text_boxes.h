// Test support: a drawing surface that hands every call on to another one and
// notes the box each text covers, measured as the backend underneath measures
// it. Two backends draw text in different fonts; comparing their pictures
// outside these boxes leaves the texts out whatever fonts a machine has.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/drawing_surface.h"

namespace corvane::surface_test {

struct TextExtent {
    int32_t width;   // pixels
    int32_t height;  // pixels
};

class TextBoxRecorder final : public platform::DrawingSurface {
  public:
    // The extent of a text in the font selected on the surface at that moment.
    using Measure = std::function<TextExtent(const char* text, int32_t length)>;

    TextBoxRecorder(platform::DrawingSurface& surface, Measure measure)
        : surface_(surface), measure_(std::move(measure)) {}

    // One box a text drawn, from its position to its extent.
    std::vector<platform::Rect> boxes;
    // The boxes assume a text starts at its top-left corner; false once any
    // other alignment was set.
    bool alignedTopLeft = true;

    platform::ObjectHandle createPen(int32_t width, platform::Color color) override {
        return surface_.createPen(width, color);
    }
    platform::ObjectHandle createSolidBrush(platform::Color color) override {
        return surface_.createSolidBrush(color);
    }
    platform::ObjectHandle createFont(const platform::FontSpec& font) override {
        return surface_.createFont(font);
    }
    platform::ObjectHandle selectObject(platform::ObjectHandle object) override {
        return surface_.selectObject(object);
    }
    bool deleteObject(platform::ObjectHandle object) override {
        return surface_.deleteObject(object);
    }
    void moveTo(int32_t x, int32_t y) override { surface_.moveTo(x, y); }
    void lineTo(int32_t x, int32_t y) override { surface_.lineTo(x, y); }
    void fillRect(const platform::Rect& rect, platform::ObjectHandle brush) override {
        surface_.fillRect(rect, brush);
    }
    void gradientFillVertical(const platform::GradientVertex* vertices, uint32_t vertexCount,
                              const platform::GradientRect* rects, uint32_t rectCount) override {
        surface_.gradientFillVertical(vertices, vertexCount, rects, rectCount);
    }
    void setTextColor(platform::Color color) override { surface_.setTextColor(color); }
    void setBackgroundMode(platform::BackgroundMode mode) override {
        surface_.setBackgroundMode(mode);
    }
    void setTextAlign(uint32_t align) override {
        alignedTopLeft = alignedTopLeft && align == platform::kAlignTopLeft;
        surface_.setTextAlign(align);
    }
    void textOut(int32_t x, int32_t y, const char* text, int32_t length) override {
        if (text != nullptr && length > 0) {
            const TextExtent extent = measure_(text, length);
            boxes.push_back(
                platform::Rect{x, y, farEdge(x, extent.width), farEdge(y, extent.height)});
        }
        surface_.textOut(x, y, text, length);
    }

  private:
    // A text may start anywhere, up to the coordinate limits.
    static int32_t farEdge(int32_t start, int32_t extent) {
        const int64_t edge = static_cast<int64_t>(start) + extent;
        return static_cast<int32_t>(std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX));
    }

    platform::DrawingSurface& surface_;
    Measure measure_;
};

inline bool inAnyBox(const std::vector<platform::Rect>& boxes, int32_t x, int32_t y) {
    for (const platform::Rect& box : boxes) {
        if (platform::pointInRect(box, platform::Point{x, y})) {
            return true;
        }
    }
    return false;
}

}  // namespace corvane::surface_test
