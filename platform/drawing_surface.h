// The drawing operations the panel paints with, one interface for the Windows
// GDI backend and for our own portable rasterizer. Names follow the Windows
// functions that provide them; so do the pixel rules (right and bottom edges
// exclusive, a line's end point not drawn).
#pragma once

#include <cstdint>

namespace corvane::platform {

// 0x00BBGGRR, as a Windows COLORREF.
using Color = uint32_t;

constexpr Color rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<Color>(red) | (static_cast<Color>(green) << 8) |
           (static_cast<Color>(blue) << 16);
}

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct Point {
    int32_t x;
    int32_t y;
};

// Same layout as the Windows TRIVERTEX: 16-bit colour channels.
struct GradientVertex {
    int32_t x;
    int32_t y;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
    uint16_t alpha;
};

// Same layout as the Windows GRADIENT_RECT: indices into the vertex array.
struct GradientRect {
    uint32_t upperLeft;
    uint32_t lowerRight;
};

// The attributes of a LOGFONTA that the panel sets; every other one is zero.
struct FontSpec {
    int32_t height;    // negative: character height in pixels
    const char* face;  // at most 31 characters
};

// A pen, brush or font made by a surface; valid until deleted.
using ObjectHandle = void*;

enum class BackgroundMode : int32_t { transparent = 1, opaque = 2 };

// Text alignment 0: the point is the text's top-left corner and the current
// position is neither used nor moved.
constexpr uint32_t kAlignTopLeft = 0;

class DrawingSurface {
  public:
    virtual ~DrawingSurface() = default;

    virtual ObjectHandle createPen(int32_t width, Color color) = 0;  // solid
    virtual ObjectHandle createSolidBrush(Color color) = 0;
    virtual ObjectHandle createFont(const FontSpec& font) = 0;
    // Returns the object of the same kind that it replaces.
    virtual ObjectHandle selectObject(ObjectHandle object) = 0;
    virtual bool deleteObject(ObjectHandle object) = 0;

    virtual void moveTo(int32_t x, int32_t y) = 0;
    // Draws with the selected pen up to, not including, (x, y).
    virtual void lineTo(int32_t x, int32_t y) = 0;
    virtual void fillRect(const Rect& rect, ObjectHandle brush) = 0;
    // Vertical mode: colour runs from the upper-left vertex's row to the
    // lower-right vertex's row and is constant across a row.
    virtual void gradientFillVertical(const GradientVertex* vertices, uint32_t vertexCount,
                                      const GradientRect* rects, uint32_t rectCount) = 0;

    virtual void setTextColor(Color color) = 0;
    virtual void setBackgroundMode(BackgroundMode mode) = 0;
    virtual void setTextAlign(uint32_t align) = 0;
    virtual void textOut(int32_t x, int32_t y, const char* text, int32_t length) = 0;
};

// PtInRect: left <= x < right and top <= y < bottom.
bool pointInRect(const Rect& rect, Point point);

}  // namespace corvane::platform
