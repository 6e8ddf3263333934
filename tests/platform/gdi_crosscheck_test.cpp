// On Windows: the same drawings through GDI and through the portable
// rasterizer must give the same pixels (gradients within one step per channel,
// one-pixel diagonals all but a handful).
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/drawing_surface.h"
#include "support/surface_compare.h"

namespace corvane::platform {
namespace {

using surface_test::compareExactly;
using surface_test::compareImages;
using surface_test::countPixelsOtherThan;
using surface_test::differenceMap;
using surface_test::paintBoth;
using surface_test::SurfaceSetup;

// Draws the same shapes through GDI and through the portable rasterizer and compares the two
// images pixel by pixel. Each drawing function takes a surface and a size and builds its own pens,
// brushes and random sequence, so both surfaces get identical calls. Each test first asserts that
// the guard is intact, then makes sure that GDI really painted something, since two blank images
// would also match, and last holds the number of differing pixels to its limit.
struct Size {
    int32_t width;
    int32_t height;
};

constexpr Size kSizes[]{{150, 100}, {300, 200}};

// Changes the dimensions and leaves the pen and background at the defaults of SurfaceSetup. The
// tests call it again to learn the background colour, which works because equal sizes give equal
// setups.
SurfaceSetup setupFor(Size size) {
    SurfaceSetup setup;
    setup.width = size.width;
    setup.height = size.height;
    return setup;
}

// A fixed sequence of pseudo-random numbers, the same on every run.
class Sequence {
  public:
    // Gives a value from 0 to below - 1. below must be positive, because zero would divide by zero
    // and a negative value would turn into a huge unsigned one.
    int32_t next(int32_t below) {
        // The multiplication wraps modulo 2^32, which is well defined for unsigned values. The low
        // bits of such a generator repeat quickly, so the next line drops eight of them. From 2024
        // the first state is 131874305, which gives 515134, so next(120) returns 94.
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int32_t>((state_ >> 8) % static_cast<uint32_t>(below));
    }

  private:
    uint32_t state_ = 2024;
};

void drawFills(DrawingSurface& surface, Size size) {
    const int32_t w = size.width;
    const int32_t h = size.height;
    ObjectHandle blue = surface.createSolidBrush(rgb(76, 90, 162));
    ObjectHandle red = surface.createSolidBrush(rgb(200, 30, 20));
    // Mixes plain, backwards, empty and partly outside rectangles. At height 100, {10, h / 2, 14,
    // 20} has its top at 50 and its bottom at 20, while {40, 40, 40, 60} has no width and must
    // paint nothing.
    const Rect rects[]{
        {0, 0, 37, 12},
        {38, 0, 75, 12},
        {76, 0, 112, 12},
        {0, h - 12, w, h},
        {10, h / 2, 14, 20},
        {20, 20, 24, h / 2},
        {w - 5, 30, w - 9, 60},
        {w - 20, 70, w - 30, 40},
        {-5, -5, 3, 3},
        {w - 3, h - 3, w + 9, h + 9},
        {w + 4, h + 4, w - 2, h - 2},
        {40, 40, 40, 60},
        {50, 50, 70, 50},
        {60, 61, 61, 60},
        {-100, 90, w + 100, 80},
    };
    // Neighbouring entries differ in colour, so paint order shows where rectangles overlap. At
    // height 100 the last one, blue, crosses the red bar along the bottom edge.
    bool useRed = false;
    for (const Rect& rect : rects) {
        surface.fillRect(rect, useRed ? red : blue);
        useRed = !useRed;
    }
    surface.deleteObject(red);
    surface.deleteObject(blue);
}

void drawGradients(DrawingSurface& surface, Size size) {
    const int32_t w = size.width;
    const int32_t h = size.height;
    Sequence random;
    std::vector<GradientVertex> vertices;
    // The panel's bars: centre line to the bar's end, downward and upward.
    for (int32_t x = 0; x + 4 < w; x += 9) {
        // Ranges from -10 to h + 9, so a bar may run up or down from the centre line and may end
        // outside the picture.
        const int32_t end = random.next(h + 20) - 10;
        vertices.push_back({x, h / 2, 0x4C00, 0x5A00, 0xA200, 0});
        vertices.push_back({x + 4, end, 0x7E00, 0x8C00, 0xD400, 0});
    }
    // Random corners, colours and vertex orders, some reaching outside.
    for (int i = 0; i < 40; ++i) {
        auto channel = [&] { return static_cast<uint16_t>(random.next(0x10000)); };
        // Values inside braces are evaluated from left to right, so position and channels draw
        // from the sequence in a fixed order.
        vertices.push_back({random.next(w + 20) - 10, random.next(h + 20) - 10, channel(),
                            channel(), channel(), 0});
        vertices.push_back({random.next(w + 20) - 10, random.next(h + 20) - 10, channel(),
                            channel(), channel(), 0});
    }
    for (uint32_t i = 0; i + 1 < vertices.size(); i += 2) {
        // The indices count from the start of the whole vertex array, which is why each call
        // passes all vertices but only one rectangle.
        const GradientRect rect{i, i + 1};
        surface.gradientFillVertical(vertices.data(), static_cast<uint32_t>(vertices.size()), &rect,
                                     1);
    }
}

void line(DrawingSurface& surface, Point from, Point to) {
    surface.moveTo(from.x, from.y);
    surface.lineTo(to.x, to.y);
}

void drawAxisLines(DrawingSurface& surface, Size size) {
    const int32_t w = size.width;
    const int32_t h = size.height;
    ObjectHandle grey = surface.createPen(1, rgb(80, 80, 80));
    // Keeps the pen that was selected before, because grey has to be deselected again before it
    // can be deleted.
    ObjectHandle hostPen = surface.selectObject(grey);
    line(surface, {0, h / 2}, {w, h / 2});
    line(surface, {w / 2, 12}, {w / 2, h - 12});
    // A line leaves out its end pixel and the next one starts there, so the connected outline has
    // no gaps at its corners.
    surface.moveTo(0, 0);
    surface.lineTo(w - 1, 0);
    surface.lineTo(w - 1, h - 1);
    surface.lineTo(0, h - 1);
    surface.lineTo(0, 0);
    line(surface, {-20, 12}, {w + 20, 12});
    line(surface, {w + 5, h - 12}, {-5, h - 12});
    line(surface, {30, h + 30}, {30, -30});
    surface.selectObject(hostPen);
    for (int32_t x = 3; x < w; x += 11) {
        line(surface, {x, 20}, {x + 3, 20});
        // Runs down for some x and up for others: x = 3 goes from row 28 to 37, x = 14 from row 39
        // to 26.
        line(surface, {x + 1, 25 + x % 40}, {x + 1, 40 - x % 30});
    }
    surface.deleteObject(grey);
}

void drawDiagonals(DrawingSurface& surface, Size size) {
    const int32_t w = size.width;
    const int32_t h = size.height;
    ObjectHandle pen = surface.createPen(1, rgb(250, 250, 250));
    ObjectHandle hostPen = surface.selectObject(pen);
    // A fan of every slope from two centres, ending on and beyond the border.
    for (const Point centre : {Point{w / 2, h / 2}, Point{w / 3, h / 4}}) {
        for (int32_t x = -3; x <= w + 3; x += 2) {
            // One line of each pair runs outward and the other inward, so both directions are
            // compared and the omitted end pixel falls once at the border and once at the centre.
            line(surface, centre, {x, -3});
            line(surface, {x, h + 2}, centre);
        }
        for (int32_t y = -3; y <= h + 3; y += 2) {
            line(surface, centre, {-2, y});
            line(surface, {w + 3, y}, centre);
        }
    }
    surface.selectObject(hostPen);
    // The panel's connected line through 31 nodes, in the host's pen.
    Sequence random;
    surface.moveTo(2, h / 2);
    // The step is a whole number, 4 for width 150 and 9 for width 300. A width below 31 would make
    // it zero and the loop would never end.
    for (int32_t x = 2; x < w; x += w / 31) {
        surface.lineTo(x, random.next(h));
    }
    for (int i = 0; i < 200; ++i) {
        line(surface, {random.next(w + 40) - 20, random.next(h + 40) - 20},
             {random.next(w + 40) - 20, random.next(h + 40) - 20});
    }
    surface.deleteObject(pen);
}

TEST(GdiCrossCheck, FillsMatchExactly) {
    for (const Size size : kSizes) {
        const auto both =
            paintBoth(setupFor(size), [&](DrawingSurface& surface) { drawFills(surface, size); });
        ASSERT_TRUE(both.guardIntact);
        // More than one row's worth of pixels must have changed, or a drawing that failed on both
        // sides would pass as a match.
        EXPECT_GT(countPixelsOtherThan(both.gdi, setupFor(size).background), size.width);
        const auto difference = compareExactly(both.gdi, both.portable);
        EXPECT_EQ(difference.count, 0) << size.width << "x" << size.height << "\n"
                                       << differenceMap(both.gdi, both.portable);
    }
}

TEST(GdiCrossCheck, GradientsMatchWithinOneStep) {
    for (const Size size : kSizes) {
        const auto both = paintBoth(setupFor(size),
                                    [&](DrawingSurface& surface) { drawGradients(surface, size); });
        ASSERT_TRUE(both.guardIntact);
        EXPECT_GT(countPixelsOtherThan(both.gdi, setupFor(size).background), size.width);
        const auto difference =
            compareImages(both.gdi, both.portable, [](int32_t, int32_t) { return 1; });
        EXPECT_EQ(difference.count, 0) << size.width << "x" << size.height << "\n"
                                       << differenceMap(both.gdi, both.portable);
        std::printf("gradients %dx%d: largest channel difference %d\n", size.width, size.height,
                    difference.maxStep);
    }
}

TEST(GdiCrossCheck, AxisLinesMatchExactly) {
    for (const Size size : kSizes) {
        const auto both = paintBoth(setupFor(size),
                                    [&](DrawingSurface& surface) { drawAxisLines(surface, size); });
        ASSERT_TRUE(both.guardIntact);
        EXPECT_GT(countPixelsOtherThan(both.gdi, setupFor(size).background), size.width);
        const auto difference = compareExactly(both.gdi, both.portable);
        EXPECT_EQ(difference.count, 0) << size.width << "x" << size.height << "\n"
                                       << differenceMap(both.gdi, both.portable);
    }
}

TEST(GdiCrossCheck, DiagonalLinesDifferInAFewPixelsAtMost) {
    // The limit is for the whole picture, whatever its size: 8 of 15000 pixels at 150x100 and 8 of
    // 60000 at 300x200.
    constexpr int32_t kAllowedDifferingPixels = 8;
    for (const Size size : kSizes) {
        const auto both = paintBoth(setupFor(size),
                                    [&](DrawingSurface& surface) { drawDiagonals(surface, size); });
        ASSERT_TRUE(both.guardIntact);
        EXPECT_GT(countPixelsOtherThan(both.gdi, setupFor(size).background), size.width);
        const auto difference = compareExactly(both.gdi, both.portable);
        std::printf("diagonal lines %dx%d: %d differing pixels\n", size.width, size.height,
                    difference.count);
        EXPECT_LE(difference.count, kAllowedDifferingPixels)
            << differenceMap(both.gdi, both.portable);
    }
}

TEST(GdiCrossCheck, WidePensStayCloseToGdi) {
    // GDI's wide lines are polygons of its own; ours cover the pixel centres
    // within half the width of the segment. They must agree on most pixels.
    constexpr int32_t kAllowedPercent = 35;
    for (int32_t width : {2, 3, 4, 7}) {
        SurfaceSetup setup = setupFor(kSizes[0]);
        setup.penWidth = width;
        int32_t differing = 0;
        int32_t inked = 0;
        // Starts afresh for each width, so all pens draw the same forty segments.
        Sequence random;
        for (int i = 0; i < 40; ++i) {
            // x lies in 10 to 139 and y in 10 to 89, which keeps even the widest pen away from the
            // border of the 150x100 picture.
            const Point from{random.next(130) + 10, random.next(80) + 10};
            const Point to{random.next(130) + 10, random.next(80) + 10};
            const auto both =
                paintBoth(setup, [&](DrawingSurface& surface) { line(surface, from, to); });
            ASSERT_TRUE(both.guardIntact);
            differing += compareExactly(both.gdi, both.portable).count;
            inked += countPixelsOtherThan(both.gdi, setup.background);
        }
        // Without any ink the percentage check below would compare 0 with 0 and pass.
        ASSERT_GT(inked, 0);
        std::printf("pen width %d: %d of %d pixels differ\n", width, differing, inked);
        // Multiplying both sides avoids a rounding division: with 1000 inked pixels, up to 350 may
        // differ.
        EXPECT_LE(differing * 100, inked * kAllowedPercent) << "pen width " << width;
    }
}

}  // namespace
}  // namespace corvane::platform

#endif
