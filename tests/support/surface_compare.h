// Test support: paints one drawing into the portable surface (inside a guard
// zone) and, on Windows, through GDI into a 32-bit top-down DIB section, notes
// where each drew its texts, and compares the two pictures pixel by pixel.
#pragma once

#include <corvane/portable_surface.h>

#include "core/panel_canvas.h"
#include "platform/bitmap_font.h"
#include "platform/drawing_surface.h"
#include "platform/portable_drawing_surface.h"
#include "support/text_boxes.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/gdi_surface.h"
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvane::surface_test {

// Pixels 0x00RRGGBB (the high byte as drawn), top row first: the host
// core's picture of a panel.
using PixelImage = host::PanelImage;

struct SurfaceSetup {
    int32_t width = 150;
    int32_t height = 100;
    uint32_t background = 0x00203040;  // 0x00RRGGBB, in every pixel before drawing
    uint32_t penColor = 0x00E0C010;    // the surface's current pen, 0x00RRGGBB
    int32_t penWidth = 1;
};

struct PortablePaint {
    PixelImage image;
    bool guardIntact = true;  // nothing written around the pixel buffer
    std::vector<platform::Rect> textBoxes;
    bool textAlignedTopLeft = true;
};

constexpr uint32_t kGuardPixel = 0xA5A55A5Au;
constexpr int32_t kGuardPixels = 16;  // around the buffer on all four sides

// Draw is a callable taking platform::DrawingSurface&.
template <typename Draw>
PortablePaint paintPortable(const SurfaceSetup& setup, Draw&& draw) {
    const int32_t rowPixels = setup.width + 2 * kGuardPixels;
    const int32_t rows = setup.height + 2 * kGuardPixels;
    std::vector<uint32_t> buffer(static_cast<size_t>(rowPixels) * static_cast<size_t>(rows),
                                 kGuardPixel);
    auto index = [&](int32_t x, int32_t y) {
        return static_cast<size_t>(y + kGuardPixels) * static_cast<size_t>(rowPixels) +
               static_cast<size_t>(x + kGuardPixels);
    };
    for (int32_t y = 0; y < setup.height; ++y) {
        for (int32_t x = 0; x < setup.width; ++x) {
            buffer[index(x, y)] = setup.background;
        }
    }
    CorvaneSurface record{&buffer[index(0, 0)], setup.width,
                          setup.height,         rowPixels * static_cast<int32_t>(sizeof(uint32_t)),
                          setup.penColor,       setup.penWidth};
    PortablePaint result;
    {
        platform::PortableSurface surface(&record);
        // The portable font's cells, whatever font was asked for.
        TextBoxRecorder recorder(surface, [](const char*, int32_t length) {
            return TextExtent{length * platform::kFontCellWidth, platform::kFontCellHeight};
        });
        draw(static_cast<platform::DrawingSurface&>(recorder));
        result.textBoxes = std::move(recorder.boxes);
        result.textAlignedTopLeft = recorder.alignedTopLeft;
    }
    result.image.width = setup.width;
    result.image.height = setup.height;
    for (int32_t y = -kGuardPixels; y < setup.height + kGuardPixels; ++y) {
        for (int32_t x = -kGuardPixels; x < setup.width + kGuardPixels; ++x) {
            const bool inside = x >= 0 && x < setup.width && y >= 0 && y < setup.height;
            if (inside) {
                result.image.pixels.push_back(buffer[index(x, y)]);
            } else if (buffer[index(x, y)] != kGuardPixel) {
                result.guardIntact = false;
            }
        }
    }
    return result;
}

#ifdef _WIN32
// 0x00RRGGBB to COLORREF.
inline COLORREF colorRefOf(uint32_t pixel) {
    return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}

struct GdiPaint {
    PixelImage image;  // empty if GDI could not make the bitmap
    std::vector<platform::Rect> textBoxes;
    bool textAlignedTopLeft = true;
};

// Paints through GDI into a memory DC whose current pen is the setup's pen.
template <typename Draw>
GdiPaint paintGdi(const SurfaceSetup& setup, Draw&& draw) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = setup.width;
    info.bmiHeader.biHeight = -setup.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    GdiPaint result;
    if (bitmap == nullptr || dc == nullptr || bits == nullptr) {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        return result;  // empty: the comparison fails on the size
    }
    const size_t count = static_cast<size_t>(setup.width) * static_cast<size_t>(setup.height);
    auto* pixels = static_cast<uint32_t*>(bits);
    std::fill(pixels, pixels + count, setup.background);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HPEN pen = CreatePen(PS_SOLID, setup.penWidth, colorRefOf(setup.penColor));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    {
        platform::GdiSurface surface(dc);
        // The extent GDI reports in the font selected: whichever font the
        // machine offers for the face asked.
        TextBoxRecorder recorder(surface, [dc](const char* text, int32_t length) {
            SIZE size{};
            GetTextExtentPoint32A(dc, text, length, &size);
            return TextExtent{size.cx, size.cy};
        });
        draw(static_cast<platform::DrawingSurface&>(recorder));
        result.textBoxes = std::move(recorder.boxes);
        result.textAlignedTopLeft = recorder.alignedTopLeft;
    }
    GdiFlush();
    result.image.width = setup.width;
    result.image.height = setup.height;
    result.image.pixels.assign(pixels, pixels + count);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return result;
}

struct BothPaints {
    PixelImage gdi;
    PixelImage portable;
    bool guardIntact = true;
    std::vector<platform::Rect> gdiTextBoxes;
    std::vector<platform::Rect> portableTextBoxes;
    bool textAlignedTopLeft = true;  // on both sides: the boxes are where the texts are

    // Inside the box of a text on either side.
    bool inText(int32_t x, int32_t y) const {
        return inAnyBox(gdiTextBoxes, x, y) || inAnyBox(portableTextBoxes, x, y);
    }
};

template <typename Draw>
BothPaints paintBoth(const SurfaceSetup& setup, Draw&& draw) {
    BothPaints both;
    GdiPaint gdi = paintGdi(setup, draw);
    both.gdi = std::move(gdi.image);
    both.gdiTextBoxes = std::move(gdi.textBoxes);
    PortablePaint portable = paintPortable(setup, draw);
    both.portable = std::move(portable.image);
    both.guardIntact = portable.guardIntact;
    both.portableTextBoxes = std::move(portable.textBoxes);
    both.textAlignedTopLeft = gdi.textAlignedTopLeft && portable.textAlignedTopLeft;
    return both;
}
#endif

// The largest difference of one byte (colour channel or the high byte).
inline int32_t channelStep(uint32_t a, uint32_t b) {
    int32_t step = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t difference = std::abs(static_cast<int32_t>(a >> shift & 0xFF) -
                                            static_cast<int32_t>(b >> shift & 0xFF));
        step = std::max(step, difference);
    }
    return step;
}

struct ImageDifference {
    int32_t count = 0;    // pixels beyond their tolerance; every pixel if the sizes differ
    int32_t maxStep = 0;  // over all pixels
    int32_t firstX = -1;
    int32_t firstY = -1;
};

// Tolerance is a callable (x, y) -> int32_t: the channel step allowed there.
template <typename Tolerance>
ImageDifference compareImages(const PixelImage& a, const PixelImage& b, Tolerance&& tolerance) {
    ImageDifference difference;
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        difference.count = std::max<int32_t>(static_cast<int32_t>(a.pixels.size()),
                                             static_cast<int32_t>(b.pixels.size()));
        return difference;
    }
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            const int32_t step = channelStep(a.at(x, y), b.at(x, y));
            difference.maxStep = std::max(difference.maxStep, step);
            if (step > tolerance(x, y)) {
                if (difference.count == 0) {
                    difference.firstX = x;
                    difference.firstY = y;
                }
                ++difference.count;
            }
        }
    }
    return difference;
}

inline ImageDifference compareExactly(const PixelImage& a, const PixelImage& b) {
    return compareImages(a, b, [](int32_t, int32_t) { return 0; });
}

// Pixels that the drawing changed from a uniform background.
inline int32_t countPixelsOtherThan(const PixelImage& image, uint32_t background) {
    return static_cast<int32_t>(std::count_if(image.pixels.begin(), image.pixels.end(),
                                              [&](uint32_t pixel) { return pixel != background; }));
}

// A map for failure messages: '.' where the images agree, '#' where they differ.
inline std::string differenceMap(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height) {
        return "(sizes differ)\n";
    }
    std::string map;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            map += a.at(x, y) == b.at(x, y) ? '.' : '#';
        }
        map += '\n';
    }
    return map;
}

}  // namespace corvane::surface_test
