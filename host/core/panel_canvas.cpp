// The two device contexts a host can paint a panel on: a CorvaneSurface
// record, or on Windows a memory device context over a DIB section.
#include "core/panel_canvas.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <corvane/portable_surface.h>
#endif

namespace corvane::host {
namespace {

// Applied to the colours going in and to the pixels read back, so both platforms return the same
// 0x00RRGGBB values.
constexpr uint32_t kColorMask = 0x00FFFFFF;  // the top byte of a pixel is unused
constexpr int32_t kBytesPerPixel = 4;

bool usable(int32_t width, int32_t height) {
    return width > 0 && height > 0;
}

}  // namespace

#ifdef _WIN32

// A handle that is still null marks a step the constructor did not reach, which lets the
// destructor clean up after a partial setup.
struct PanelCanvas::Platform {
    HDC context = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    HPEN pen = nullptr;
    HGDIOBJ previousPen = nullptr;
    // Points into memory that belongs to the bitmap, so it is not freed separately. Non-null also
    // marks the canvas as ready to paint on.
    uint32_t* bits = nullptr;

    // The context's former pen and bitmap are selected back first, because GDI objects must not be
    // deleted while selected into a device context.
    ~Platform() {
        if (context == nullptr) {
            return;
        }
        if (previousPen != nullptr) {
            SelectObject(context, previousPen);
        }
        if (pen != nullptr) {
            DeleteObject(pen);
        }
        if (previousBitmap != nullptr) {
            SelectObject(context, previousBitmap);
        }
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        DeleteDC(context);
    }
};

namespace {

// A COLORREF keeps red in the low byte, the reverse of a pixel here: 0x123456 becomes 0x563412.
COLORREF colorRef(uint32_t pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace

PanelCanvas::PanelCanvas(int32_t width, int32_t height, const PaintSettings& settings)
    : platform_(std::make_unique<Platform>()), width_(width), height_(height) {
    if (!usable(width, height)) {
        return;
    }
    Platform& p = *platform_;
    p.context = CreateCompatibleDC(nullptr);
    if (p.context == nullptr) {
        return;
    }
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // Rows of 32-bit pixels need no padding, so the section is one run of width × height words,
    // which the fill below and image rely on.
    p.bitmap = CreateDIBSection(p.context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (p.bitmap == nullptr || bits == nullptr) {
        return;
    }
    p.bits = static_cast<uint32_t*>(bits);
    p.previousBitmap = SelectObject(p.context, p.bitmap);
    std::fill(p.bits, p.bits + static_cast<std::size_t>(width) * height,
              settings.background & kColorMask);
    p.pen = CreatePen(PS_SOLID, settings.penWidth, colorRef(settings.penColor));
    // Without a pen of its own the context keeps its default one, and the canvas still works.
    if (p.pen != nullptr) {
        p.previousPen = SelectObject(p.context, p.pen);
    }
}

PanelCanvas::~PanelCanvas() = default;

// Tests bits rather than context, since the context can exist although creating the bitmap failed.
CorvaneWord PanelCanvas::deviceContext() const {
    return platform_->bits != nullptr ? reinterpret_cast<CorvaneWord>(platform_->context) : 0;
}

PanelImage PanelCanvas::image() const {
    PanelImage image;
    if (platform_->bits == nullptr) {
        return image;
    }
    GdiFlush();  // GDI may still hold drawing back
    image.width = width_;
    image.height = height_;
    // A copy, so the image outlives the canvas and later painting does not change it.
    image.pixels.assign(platform_->bits,
                        platform_->bits + static_cast<std::size_t>(width_) * height_);
    for (uint32_t& pixel : image.pixels) {
        pixel &= kColorMask;
    }
    return image;
}

#else

// surface points into pixels, so the vector must not be resized once the constructor has set the
// pointer.
struct PanelCanvas::Platform {
    std::vector<uint32_t> pixels;
    CorvaneSurface surface{};
};

PanelCanvas::PanelCanvas(int32_t width, int32_t height, const PaintSettings& settings)
    : platform_(std::make_unique<Platform>()), width_(width), height_(height) {
    if (!usable(width, height)) {
        return;
    }
    Platform& p = *platform_;
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                    settings.background & kColorMask);
    p.surface.pixels = p.pixels.data();
    p.surface.width = width;
    p.surface.height = height;
    // The stride counts bytes: a width of 200 gives 800.
    p.surface.stride = width * kBytesPerPixel;
    p.surface.penColor = settings.penColor & kColorMask;
    p.surface.penWidth = settings.penWidth;
}

// Defaulted here rather than in the header, where Platform is an incomplete type that unique_ptr
// could not delete.
PanelCanvas::~PanelCanvas() = default;

// The address stays valid as long as the canvas does.
CorvaneWord PanelCanvas::deviceContext() const {
    return platform_->pixels.empty() ? 0 : reinterpret_cast<CorvaneWord>(&platform_->surface);
}

PanelImage PanelCanvas::image() const {
    PanelImage image;
    if (platform_->pixels.empty()) {
        return image;
    }
    image.width = width_;
    image.height = height_;
    image.pixels = platform_->pixels;
    // Whatever the painting left in the unused top byte is dropped, so images compare by colour
    // alone.
    for (uint32_t& pixel : image.pixels) {
        pixel &= kColorMask;
    }
    return image;
}

#endif

}  // namespace corvane::host
