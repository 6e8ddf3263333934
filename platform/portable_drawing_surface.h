// Our own rasterizer behind the drawing interface, painting into the pixels of
// a CorvaneSurface with the pixel rules of the Windows functions. Pens,
// brushes and fonts live in a fixed pool inside the surface: no drawing call
// allocates.
#pragma once

#include <corvane/portable_surface.h>

#include <array>
#include <cstdint>

#include "platform/drawing_surface.h"
#include "platform/pixel_canvas.h"

namespace corvane::platform {

class PortableSurface : public DrawingSurface {
  public:
    // Pens, brushes and fonts that can exist at once besides the original ones.
    static constexpr int kObjectSlots = 8;

    // A null or unusable record gives a surface that draws nothing. The
    // record's pen is the current pen; the brush is white, the font our own.
    explicit PortableSurface(const CorvaneSurface* record);
    PortableSurface(const PortableSurface&) = delete;
    PortableSurface& operator=(const PortableSurface&) = delete;

    ObjectHandle createPen(int32_t width, Color color) override;
    ObjectHandle createSolidBrush(Color color) override;
    ObjectHandle createFont(const FontSpec& font) override;
    ObjectHandle selectObject(ObjectHandle object) override;
    // Fails for the original objects and for selected ones.
    bool deleteObject(ObjectHandle object) override;

    void moveTo(int32_t x, int32_t y) override;
    void lineTo(int32_t x, int32_t y) override;
    void fillRect(const Rect& rect, ObjectHandle brush) override;
    void gradientFillVertical(const GradientVertex* vertices, uint32_t vertexCount,
                              const GradientRect* rects, uint32_t rectCount) override;

    void setTextColor(Color color) override;
    void setBackgroundMode(BackgroundMode mode) override;
    void setTextAlign(uint32_t align) override;
    void textOut(int32_t x, int32_t y, const char* text, int32_t length) override;

  private:
    enum class Kind : uint8_t { free, pen, brush, font };

    struct DrawingObject {
        Kind kind = Kind::free;
        uint32_t pixel = 0;  // 0x00RRGGBB
        int64_t penWidth = 0;
    };

    ObjectHandle create(const DrawingObject& object);
    DrawingObject* find(ObjectHandle handle);
    bool isOriginal(const DrawingObject* object) const;

    PixelCanvas canvas_;
    DrawingObject originalPen_;
    DrawingObject originalBrush_;
    DrawingObject originalFont_;
    std::array<DrawingObject, kObjectSlots> slots_{};
    DrawingObject* pen_ = &originalPen_;
    DrawingObject* brush_ = &originalBrush_;
    DrawingObject* font_ = &originalFont_;

    Point position_{0, 0};
    uint32_t textPixel_ = 0;
    BackgroundMode backgroundMode_ = BackgroundMode::opaque;
    uint32_t textAlign_ = kAlignTopLeft;
};

}  // namespace corvane::platform
