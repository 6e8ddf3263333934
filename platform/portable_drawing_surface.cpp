// The drawing state of the portable backend: its object pool, current
// position, text settings, and the dispatch to the rasterizing functions.
#include "platform/portable_drawing_surface.h"

#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>

#include "platform/bitmap_font.h"
#include "platform/fill_raster.h"
#include "platform/line_raster.h"

namespace corvane::platform {
namespace {

// Holds the pens, brushes and fonts of one surface and turns drawing calls into calls of the
// rasterizing functions on canvas_. A handle is the address of a DrawingObject inside the surface,
// either one of the three originals or a slot of the pool. An object is created into a free slot,
// selected through pen_, brush_ or font_, and can be deleted once another object has taken its
// place. Lines and text share position_, which lineTo moves, and textOut too when the alignment
// flags ask for it.
constexpr uint32_t kWhitePixel = 0x00FFFFFFu;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// Alignment flags of SetTextAlign.
constexpr uint32_t kAlignUpdatePosition = 1;
// Right (2) and center (6) share a bit, as do bottom (8) and baseline (24), so an alignment must
// be masked and compared as a whole; testing single bits would take center for right.
constexpr uint32_t kAlignHorizontalMask = 6;
constexpr uint32_t kAlignRight = 2;
constexpr uint32_t kAlignCenter = 6;
constexpr uint32_t kAlignVerticalMask = 24;
constexpr uint32_t kAlignBottom = 8;
constexpr uint32_t kAlignBaseline = 24;

// COLORREF 0x00BBGGRR to a pixel 0x00RRGGBB.
uint32_t pixelOf(Color color) {
    // The outer bytes change places and the top byte is dropped: 0x00123456 becomes 0x00563412.
    return (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}

int64_t magnitude(int32_t value) {
    // Widening comes before the negation because the magnitude of the lowest int32_t, 2147483648,
    // does not fit in 32 bits.
    const auto wide = static_cast<int64_t>(value);
    return wide < 0 ? -wide : wide;
}

// Clamps to the int32_t range, so a text position past either end stays at that end instead of
// wrapping.
int32_t saturate(int64_t value) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

}  // namespace

PortableSurface::PortableSurface(const CorvaneSurface* record) : canvas_(record) {
    // The record's pen colour is only masked, not passed through pixelOf, so it is taken as
    // 0x00RRGGBB already. Without a record the pen is black and one pixel wide.
    originalPen_ = {Kind::pen, record != nullptr ? record->penColor & kRgbMask : 0,
                    record != nullptr ? magnitude(record->penWidth) : 1};
    originalBrush_ = {Kind::brush, kWhitePixel, 0};
    originalFont_ = {Kind::font, 0, 0};
}

// Takes the first slot marked free and returns its address as the handle; with all slots in use
// the result is null and nothing changes.
ObjectHandle PortableSurface::create(const DrawingObject& object) {
    for (DrawingObject& slot : slots_) {
        if (slot.kind == Kind::free) {
            slot = object;
            return &slot;
        }
    }
    return nullptr;
}

// Compares addresses and never dereferences the handle, so an unknown pointer gives null. A
// deleted slot is not found either, until create fills it again and the same address names the new
// object.
PortableSurface::DrawingObject* PortableSurface::find(ObjectHandle handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    for (DrawingObject* original : {&originalPen_, &originalBrush_, &originalFont_}) {
        if (handle == original) {
            return original;
        }
    }
    for (DrawingObject& slot : slots_) {
        if (handle == &slot && slot.kind != Kind::free) {
            return &slot;
        }
    }
    return nullptr;
}

bool PortableSurface::isOriginal(const DrawingObject* object) const {
    return object == &originalPen_ || object == &originalBrush_ || object == &originalFont_;
}

// A negative width counts by its magnitude; widths 0 and 1 both end up as thin lines in lineTo.
ObjectHandle PortableSurface::createPen(int32_t width, Color color) {
    return create({Kind::pen, pixelOf(color), magnitude(width)});
}

ObjectHandle PortableSurface::createSolidBrush(Color color) {
    return create({Kind::brush, pixelOf(color), 0});
}

ObjectHandle PortableSurface::createFont(const FontSpec&) {
    // Every face and height maps to the one bitmap font.
    return create({Kind::font, 0, 0});
}

ObjectHandle PortableSurface::selectObject(ObjectHandle handle) {
    DrawingObject* object = find(handle);
    if (object == nullptr) {
        return nullptr;
    }
    // The object's own kind decides which selection it replaces. find returns no free slot, so
    // what is neither pen nor brush is a font.
    DrawingObject** current = object->kind == Kind::pen     ? &pen_
                              : object->kind == Kind::brush ? &brush_
                                                            : &font_;
    DrawingObject* previous = *current;
    *current = object;
    // The caller gets the replaced object back and can select it again later, which must happen
    // before its own object can be deleted.
    return previous;
}

bool PortableSurface::deleteObject(ObjectHandle handle) {
    DrawingObject* object = find(handle);
    // pen_, brush_ and font_ point straight into the pool; freeing a selected slot would leave
    // later drawing calls using a cleared or reused object.
    if (object == nullptr || isOriginal(object) || object == pen_ || object == brush_ ||
        object == font_) {
        return false;
    }
    *object = DrawingObject{};
    return true;
}

void PortableSurface::moveTo(int32_t x, int32_t y) {
    position_ = {x, y};
}

void PortableSurface::lineTo(int32_t x, int32_t y) {
    const Point end{x, y};
    if (pen_->penWidth <= 1) {
        drawThinLine(canvas_, position_, end, pen_->pixel);
    } else {
        drawWideLine(canvas_, position_, end, pen_->penWidth, pen_->pixel);
    }
    // The position moves to the end point even when the line lies outside the canvas, so a chain
    // of lineTo calls stays connected.
    position_ = end;
}

void PortableSurface::fillRect(const Rect& rect, ObjectHandle brush) {
    // The brush comes from the argument, not from the selected brush_. An unknown handle, or one
    // of a pen or font, draws nothing.
    const DrawingObject* object = find(brush);
    if (object != nullptr && object->kind == Kind::brush) {
        fillRectangle(canvas_, rect, object->pixel);
    }
}

void PortableSurface::gradientFillVertical(const GradientVertex* vertices, uint32_t vertexCount,
                                           const GradientRect* rects, uint32_t rectCount) {
    if (vertices == nullptr || rects == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < rectCount; ++i) {
        const GradientRect& rect = rects[i];
        // A rectangle naming a vertex outside the array is skipped by itself; the others are still
        // drawn.
        if (rect.upperLeft < vertexCount && rect.lowerRight < vertexCount) {
            fillVerticalGradient(canvas_, vertices[rect.upperLeft], vertices[rect.lowerRight]);
        }
    }
}

void PortableSurface::setTextColor(Color color) {
    textPixel_ = pixelOf(color);
}

void PortableSurface::setBackgroundMode(BackgroundMode mode) {
    backgroundMode_ = mode;
}

void PortableSurface::setTextAlign(uint32_t align) {
    textAlign_ = align;
}

void PortableSurface::textOut(int32_t x, int32_t y, const char* text, int32_t length) {
    if (text == nullptr || length <= 0) {
        return;
    }
    const bool fromPosition = (textAlign_ & kAlignUpdatePosition) != 0;
    // With the update flag set, x and y are ignored and the text starts from the current position.
    const Point anchor = fromPosition ? position_ : Point{x, y};
    const int64_t extent = static_cast<int64_t>(length) * kFontCellWidth;
    int64_t left = anchor.x;
    switch (textAlign_ & kAlignHorizontalMask) {
        case kAlignRight:
            left -= extent;
            break;
        case kAlignCenter:
            // Integer division drops the half pixel: an extent of 15 moves the text 7 pixels to
            // the left.
            left -= extent / 2;
            break;
        default:
            break;
    }
    int64_t top = anchor.y;
    switch (textAlign_ & kAlignVerticalMask) {
        case kAlignBottom:
            top -= kFontCellHeight;
            break;
        case kAlignBaseline:
            top -= kFontBaseline;
            break;
        default:
            break;
    }
    // Opaque text gets a white background; any other mode passes no background pixel.
    const std::optional<uint32_t> background = backgroundMode_ == BackgroundMode::opaque
                                                   ? std::optional<uint32_t>{kWhitePixel}
                                                   : std::nullopt;
    drawBitmapText(canvas_, left, top, text, length, textPixel_, background);
    if (fromPosition) {
        // Only x moves, and only under the update flag. From x 100 with an extent of 40,
        // right-aligned text leaves 60, left-aligned text leaves 140 and centered text leaves 100.
        const uint32_t horizontal = textAlign_ & kAlignHorizontalMask;
        if (horizontal == kAlignRight) {
            position_.x = saturate(static_cast<int64_t>(anchor.x) - extent);
        } else if (horizontal != kAlignCenter) {
            position_.x = saturate(static_cast<int64_t>(anchor.x) + extent);
        }
    }
}

}  // namespace corvane::platform
