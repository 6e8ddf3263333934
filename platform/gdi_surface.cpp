// Forwarding of the drawing operations to GDI, USER and MSIMG32.
#include "platform/gdi_surface.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstring>

namespace corvane::platform {
namespace {

// Passes each drawing operation to Windows on one device context, which holds the state that calls
// share: selected objects, current position, text colour, background mode and alignment. Handles
// go to the caller untracked, so selecting, restoring and deleting them in the right order is the
// caller's job. The layout checks come first because gradient arrays are handed over in place, not
// converted.
static_assert(sizeof(GradientVertex) == sizeof(TRIVERTEX));
static_assert(offsetof(GradientVertex, x) == offsetof(TRIVERTEX, x));
static_assert(offsetof(GradientVertex, y) == offsetof(TRIVERTEX, y));
static_assert(offsetof(GradientVertex, red) == offsetof(TRIVERTEX, Red));
static_assert(offsetof(GradientVertex, green) == offsetof(TRIVERTEX, Green));
static_assert(offsetof(GradientVertex, blue) == offsetof(TRIVERTEX, Blue));
static_assert(offsetof(GradientVertex, alpha) == offsetof(TRIVERTEX, Alpha));
// GradientFill takes the rectangle array as an untyped pointer, so the compiler would not notice a
// mismatch at the call; these checks do.
static_assert(sizeof(GradientRect) == sizeof(GRADIENT_RECT));
static_assert(offsetof(GradientRect, upperLeft) == offsetof(GRADIENT_RECT, UpperLeft));
static_assert(offsetof(GradientRect, lowerRight) == offsetof(GRADIENT_RECT, LowerRight));

HDC dc(void* deviceContext) {
    return static_cast<HDC>(deviceContext);
}

}  // namespace

ObjectHandle GdiSurface::createPen(int32_t width, Color color) {
    return CreatePen(PS_SOLID, width, color);
}

ObjectHandle GdiSurface::createSolidBrush(Color color) {
    return CreateSolidBrush(color);
}

ObjectHandle GdiSurface::createFont(const FontSpec& font) {
    // Zeroing the whole structure also fills the face buffer with zeros, which the copy below
    // relies on for its terminator.
    LOGFONTA attributes{};
    attributes.lfHeight = font.height;
    if (font.face != nullptr) {
        // Leaves the last character of the face buffer as its terminator.
        std::strncpy(attributes.lfFaceName, font.face, sizeof(attributes.lfFaceName) - 1);
    }
    return CreateFontIndirectA(&attributes);
}

// Keep the returned handle and select it back before deleting the new object: GDI does not delete
// a pen, brush or font that is still selected into a device context.
ObjectHandle GdiSurface::selectObject(ObjectHandle object) {
    return SelectObject(dc(deviceContext_), static_cast<HGDIOBJ>(object));
}

bool GdiSurface::deleteObject(ObjectHandle object) {
    return DeleteObject(static_cast<HGDIOBJ>(object)) != 0;
}

void GdiSurface::moveTo(int32_t x, int32_t y) {
    MoveToEx(dc(deviceContext_), x, y, nullptr);
}

// GDI moves the current position to (x, y) on success, so consecutive calls draw connected
// segments without another moveTo.
void GdiSurface::lineTo(int32_t x, int32_t y) {
    LineTo(dc(deviceContext_), x, y);
}

void GdiSurface::fillRect(const Rect& rect, ObjectHandle brush) {
    // Copied edge by edge because RECT uses LONG, a different type from int32_t though equally
    // wide on Windows.
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    // The brush is passed directly, so the one selected in the device context is neither used nor
    // replaced.
    FillRect(dc(deviceContext_), &area, static_cast<HBRUSH>(brush));
}

void GdiSurface::gradientFillVertical(const GradientVertex* vertices, uint32_t vertexCount,
                                      const GradientRect* rects, uint32_t rectCount) {
    // GradientFill reads its arrays only; its prototype just lacks the const.
    GradientFill(dc(deviceContext_),
                 reinterpret_cast<TRIVERTEX*>(const_cast<GradientVertex*>(vertices)), vertexCount,
                 const_cast<GradientRect*>(rects), rectCount, GRADIENT_FILL_RECT_V);
}

void GdiSurface::setTextColor(Color color) {
    SetTextColor(dc(deviceContext_), color);
}

void GdiSurface::setBackgroundMode(BackgroundMode mode) {
    // The cast works because the enum's values 1 and 2 equal TRANSPARENT and OPAQUE.
    SetBkMode(dc(deviceContext_), static_cast<int>(mode));
}

void GdiSurface::setTextAlign(uint32_t align) {
    SetTextAlign(dc(deviceContext_), align);
}

void GdiSurface::textOut(int32_t x, int32_t y, const char* text, int32_t length) {
    // A length of zero passes this check; the text needs no terminator, as TextOutA goes by the
    // count.
    if (text == nullptr || length < 0) {
        return;
    }
    TextOutA(dc(deviceContext_), x, y, text, length);
}

}  // namespace corvane::platform
