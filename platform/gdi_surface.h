// The Windows backend: each drawing operation is the GDI, USER or MSIMG32
// function of the same name on the device context the host passes.
#pragma once

#include "platform/drawing_surface.h"

namespace corvane::platform {

class GdiSurface : public DrawingSurface {
  public:
    // The HDC, kept as a plain address so that users need not see windows.h.
    explicit GdiSurface(void* deviceContext) : deviceContext_(deviceContext) {}

    ObjectHandle createPen(int32_t width, Color color) override;
    ObjectHandle createSolidBrush(Color color) override;
    ObjectHandle createFont(const FontSpec& font) override;
    ObjectHandle selectObject(ObjectHandle object) override;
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
    void* deviceContext_;
};

}  // namespace corvane::platform
