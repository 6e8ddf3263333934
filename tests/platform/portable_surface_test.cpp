// The portable rasterizer's pixel rules on small pictures: fill edges, lines,
// gradients, clipping at extreme coordinates, text cells and the object pool.
#include <corvane/portable_surface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/bitmap_font.h"
#include "platform/drawing_surface.h"
#include "platform/platform_surface.h"
#include "platform/portable_drawing_surface.h"
#include "support/allocation_counter.h"
#include "support/surface_compare.h"

namespace corvane::platform {
namespace {

using surface_test::paintPortable;
using surface_test::PixelImage;
using surface_test::SurfaceSetup;

// Paints small pictures with the portable rasterizer and compares them with expected pixels
// written out in the test. Most tests go through paintPortable, which hands a surface to a drawing
// callback and returns the image along with a flag telling whether the guard around the pixels
// survived. The helpers turn that image into rows of characters, so an expected picture can be
// read in the source. The pool, record and allocation tests construct a surface directly on a
// record, because they look at handles, unusable input or memory rather than at shapes.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// The distance from kMin to kMax is 2^32 - 1, which does not fit in 32 signed bits, so these two
// expose any narrow subtraction.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr uint32_t kBackground = 0x00203040;
constexpr uint32_t kInk = 0x00FFEEDD;  // rgb(0xFF, 0xEE, 0xDD) as a pixel
// The three channels differ, so swapping red and blue would give another pixel value and show up
// as '?' in a picture.
constexpr Color kInkColor = rgb(0xFF, 0xEE, 0xDD);

// The surface starts with an ink-coloured pen, so tests can draw lines without creating one. The
// pen width stays at its default unless a test sets it.
SurfaceSetup smallSetup(int32_t width, int32_t height) {
    SurfaceSetup setup;
    setup.width = width;
    setup.height = height;
    setup.background = kBackground;
    setup.penColor = kInk;
    return setup;
}

// '#' ink, '.' background, '?' anything else.
std::vector<std::string> picture(const PixelImage& image) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.at(x, y);
            row += pixel == kInk ? '#' : pixel == kBackground ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// A damaged guard is reported without stopping, so the caller still compares the picture and shows
// both failures at once.
template <typename Draw>
std::vector<std::string> draw(int32_t width, int32_t height, Draw&& drawing) {
    const auto painted = paintPortable(smallSetup(width, height), drawing);
    EXPECT_TRUE(painted.guardIntact);
    return picture(painted.image);
}

// Paints one rectangle on an 8x6 picture, which leaves room around the test rectangles for pixels
// that spill over an edge.
std::vector<std::string> fillPicture(const Rect& rect) {
    return draw(8, 6, [&](DrawingSurface& surface) {
        ObjectHandle brush = surface.createSolidBrush(kInkColor);
        surface.fillRect(rect, brush);
        surface.deleteObject(brush);
    });
}

TEST(PortableSurfaceFill, EdgesFollowGdi) {
    // Right and bottom are exclusive; an edge pair given backwards covers the
    // pixels from the first edge back to, not including, the second.
    struct Case {
        Rect rect;
        std::vector<std::string> expected;
    };
    // The pair 1, 4 covers columns 1 to 3, while 4, 1 covers 4 back to 2, so swapping the edges
    // shifts the result by one pixel instead of repeating it. Equal edges cover nothing, however
    // long the other side is.
    const std::vector<Case> cases{
        {{1, 1, 4, 3}, {"........", ".###....", ".###....", "........", "........", "........"}},
        {{1, 4, 4, 1}, {"........", "........", ".###....", ".###....", ".###....", "........"}},
        {{4, 1, 1, 3}, {"........", "..###...", "..###...", "........", "........", "........"}},
        {{4, 4, 1, 1}, {"........", "........", "..###...", "..###...", "..###...", "........"}},
        {{2, 1, 2, 5}, {"........", "........", "........", "........", "........", "........"}},
        {{1, 3, 6, 3}, {"........", "........", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fillPicture(c.rect), c.expected)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
}

std::vector<std::string> linePicture(Point from, Point to) {
    return draw(10, 5, [&](DrawingSurface& surface) {
        surface.moveTo(from.x, from.y);
        surface.lineTo(to.x, to.y);
    });
}

TEST(PortableSurfaceLine, EndPointLeftOutAndHalvesGoToTheSmallerCoordinate) {
    struct Case {
        Point from;
        Point to;
        std::vector<std::string> expected;
    };
    // From (0,0) to (4,1) the line is at height 0.5 for x = 2 and takes row 0. The reverse line
    // takes row 0 there as well, so the choice depends on the coordinate and not on the direction.
    // Only the missing end pixel differs between the two. A line to its own start draws nothing.
    const std::vector<Case> cases{
        {{1, 2}, {8, 2}, {"..........", "..........", ".#######..", "..........", ".........."}},
        {{8, 2}, {1, 2}, {"..........", "..........", "..#######.", "..........", ".........."}},
        {{3, 0}, {3, 4}, {"...#......", "...#......", "...#......", "...#......", ".........."}},
        {{3, 4}, {3, 0}, {"..........", "...#......", "...#......", "...#......", "...#......"}},
        {{0, 0}, {4, 4}, {"#.........", ".#........", "..#.......", "...#......", ".........."}},
        {{0, 0}, {9, 4}, {"##........", "..##......", "....##....", "......##..", "........#."}},
        {{9, 4}, {0, 0}, {".#........", "..##......", "....##....", "......##..", "........##"}},
        {{0, 0}, {4, 1}, {"###.......", "...#......", "..........", "..........", ".........."}},
        {{4, 1}, {0, 0}, {".##.......", "...##.....", "..........", "..........", ".........."}},
        {{0, 0}, {1, 4}, {"#.........", "#.........", "#.........", ".#........", ".........."}},
        {{1, 4}, {0, 0}, {"..........", "#.........", "#.........", ".#........", ".#........"}},
        {{5, 2}, {5, 2}, {"..........", "..........", "..........", "..........", ".........."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linePicture(c.from, c.to), c.expected)
            << "(" << c.from.x << "," << c.from.y << ") to (" << c.to.x << "," << c.to.y << ")";
    }
}

TEST(PortableSurfaceLine, StaysExactFromCoordinatesAtTheIntegerLimits) {
    // The line crosses the picture after about 2^31 steps; at x = 0 it sits
    // just past half a row (first case) or exactly on the half (second).
    // The last case runs along x + y = 5.
    struct Case {
        Point from;
        Point to;
        std::vector<std::string> expected;
    };
    // In the first case x = 0 is 2^31 steps into a line of 2^32 - 1, just over half, so row 1 is
    // used. In the second it is 2^31 - 1 steps into 2^32 - 2, exactly half, so row 0 is used and
    // row 1 starts at x = 1. Arithmetic that rounds cannot tell the two apart.
    const std::vector<Case> cases{
        {{kMin, 0}, {kMax, 1}, {"......", "######", "......", "......"}},
        {{kMin + 1, 0}, {kMax, 1}, {"#.....", ".#####", "......", "......"}},
        {{0, kMin}, {1, kMax}, {".#....", ".#....", ".#....", ".#...."}},
        {{0, kMin + 1}, {1, kMax}, {"#.....", ".#....", ".#....", ".#...."}},
        {{kMin, kMin}, {kMax, kMax}, {"#.....", ".#....", "..#...", "...#.."}},
        {{kMax, kMin + 6}, {kMin + 6, kMax}, {".....#", "....#.", "...#..", "..#..."}},
    };
    for (const Case& c : cases) {
        const auto drawn = draw(6, 4, [&](DrawingSurface& surface) {
            surface.moveTo(c.from.x, c.from.y);
            surface.lineTo(c.to.x, c.to.y);
        });
        EXPECT_EQ(drawn, c.expected)
            << "(" << c.from.x << "," << c.from.y << ") to (" << c.to.x << "," << c.to.y << ")";
    }
}

TEST(PortableSurfaceLine, WidePensAreTheirWidthAcrossAndCoverBothEnds) {
    // Lines across the middle of a 15x15 picture, both ways round.
    struct Case {
        Point from;
        Point to;
        bool horizontal;
    };
    const Case lines[]{{{3, 7}, {11, 7}, true},
                       {{11, 7}, {3, 7}, true},
                       {{7, 3}, {7, 11}, false},
                       {{7, 11}, {7, 3}, false}};
    // Covers odd and even widths; an even width cannot be centred on a pixel, yet it must still
    // come out exactly that wide.
    for (int32_t width : {2, 3, 4, 5}) {
        for (const Case& c : lines) {
            SurfaceSetup setup = smallSetup(15, 15);
            setup.penWidth = width;
            const auto painted = paintPortable(setup, [&](DrawingSurface& surface) {
                surface.moveTo(c.from.x, c.from.y);
                surface.lineTo(c.to.x, c.to.y);
            });
            int32_t across = 0;
            for (int32_t i = 0; i < 15; ++i) {
                // Counts ink at right angles to the line: down column 7 for a horizontal line and
                // along row 7 for a vertical one.
                across += painted.image.at(c.horizontal ? 7 : i, c.horizontal ? i : 7) == kInk;
            }
            EXPECT_EQ(across, width) << "width " << width;
            EXPECT_EQ(painted.image.at(c.from.x, c.from.y), kInk);
            // Unlike a one-pixel line, a wide line includes its end point.
            EXPECT_EQ(painted.image.at(c.to.x, c.to.y), kInk);
            // Looks past the end at 11, where a wide pen may reach out by about half its width.
            // The position is capped at 14, the last pixel of the picture, which even width 5 must
            // leave untouched.
            const int32_t beyond = c.horizontal ? 11 + width : 7;
            EXPECT_EQ(painted.image.at(std::min(beyond, 14), c.horizontal ? 7 : 14), kBackground);
        }
    }
}

TEST(PortableSurfaceLine, WidePensDrawTheSamePixelsEitherWayRound) {
    for (int32_t width : {2, 3, 6}) {
        SurfaceSetup setup = smallSetup(30, 20);
        setup.penWidth = width;
        // Returns the raw pixels of a fresh picture, so the comparison covers the whole image and
        // not just the ends.
        auto paint = [&](Point from, Point to) {
            return paintPortable(setup,
                                 [&](DrawingSurface& surface) {
                                     surface.moveTo(from.x, from.y);
                                     surface.lineTo(to.x, to.y);
                                 })
                .image.pixels;
        };
        // Holds because wide pens cover both end points; a one-pixel line would differ at its
        // ends.
        EXPECT_EQ(paint({3, 2}, {25, 15}), paint({25, 15}, {3, 2})) << "width " << width;
        EXPECT_EQ(paint({20, 1}, {13, 18}), paint({13, 18}, {20, 1})) << "width " << width;
    }
}

TEST(PortableSurfaceGradient, RowColoursMatchGdi) {
    // Colours as GDI draws them: 16-bit interpolation between the vertices'
    // rows, rounded down; the rows run from the smaller y to the larger one,
    // excluded, in either vertex order.
    struct Case {
        GradientVertex first;
        GradientVertex second;
        Rect area;  // the filled pixels, right and bottom excluded
        std::vector<std::pair<int32_t, uint32_t>> rows;
    };
    // In the first case row 4 is a tenth of the way to 0xFF00: 6528, or 0x1980, whose high byte
    // 0x19 becomes the red channel. Swapping the vertices' rows turns the colours round, and row 3
    // then starts at the full 0xFF. The last two cases also put the first vertex to the right or
    // below, which must not change the area filled.
    const std::vector<Case> cases{
        {{2, 3, 0x0000, 0, 0, 0},
         {6, 13, 0xFF00, 0, 0, 0},
         {2, 3, 6, 13},
         {{3, 0x000000}, {4, 0x190000}, {8, 0x7F0000}, {12, 0xE50000}}},
        {{2, 13, 0x0000, 0, 0, 0},
         {6, 3, 0xFF00, 0, 0, 0},
         {2, 3, 6, 13},
         {{3, 0xFF0000}, {4, 0xE50000}, {8, 0x7F0000}, {12, 0x190000}}},
        // 767 / 3 and 1534 / 3 in 16 bits: rounding down keeps row 1 at zero.
        {{0, 0, 0x0000, 0, 0, 0},
         {4, 3, 0x02FF, 0, 0, 0},
         {0, 0, 4, 3},
         {{0, 0x000000}, {1, 0x000000}, {2, 0x010000}}},
        {{10, 5, 30833, 19711, 25760, 0},
         {31, 2, 18896, 4667, 7285, 0},
         {10, 2, 31, 5},
         {{2, 0x49121C}, {3, 0x592534}, {4, 0x68394C}}},
        {{18, 4, 29704, 6995, 1052, 0},
         {11, 8, 25269, 7479, 18238, 0},
         {11, 4, 18, 8},
         {{4, 0x741B04}, {5, 0x6F1B14}, {6, 0x6B1C25}, {7, 0x671C36}}},
    };
    for (const Case& c : cases) {
        const GradientVertex vertices[2]{c.first, c.second};
        const GradientRect rect{0, 1};
        const auto painted = paintPortable(smallSetup(40, 16), [&](DrawingSurface& surface) {
            surface.gradientFillVertical(vertices, 2, &rect, 1);
        });
        ASSERT_TRUE(painted.guardIntact);
        const PixelImage& image = painted.image;
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                const bool inside =
                    x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom;
                if (!inside) {
                    // Stops at the first stray pixel, as one wrong edge would otherwise report a
                    // failure for each pixel along it.
                    ASSERT_EQ(image.at(x, y), kBackground) << x << "," << y;
                } else {
                    // Each row must have a single colour, so checking the leftmost pixel of a row
                    // below is enough.
                    ASSERT_EQ(image.at(x, y), image.at(c.area.left, y)) << x << "," << y;
                }
            }
        }
        for (const auto& [row, pixel] : c.rows) {
            EXPECT_EQ(image.at(c.area.left, row), pixel) << "row " << row;
        }
    }
}

TEST(PortableSurfaceClipping, NothingIsWrittenOutsideTheBuffer) {
    const GradientVertex gradient[2]{{kMin, kMin, 0, 0, 0, 0}, {kMax, kMax, 0xFF00, 0, 0, 0}};
    const GradientRect gradientRect{0, 1};
    // Corners of the whole coordinate range, points just outside the 7x5 picture and points far
    // out on one axis. The loops below connect each with each, itself included, which gives 100
    // lines per pen width.
    const Point distant[]{{kMin, kMin}, {kMax, kMax}, {kMin, kMax}, {kMax, kMin}, {-7, 3},
                          {3, -7},      {40, 3},      {3, 40},      {kMin, 2},    {2, kMax}};
    // The largest width makes any calculation with the pen's half width or its square overflow if
    // it is done in 32 bits.
    for (int32_t penWidth : {1, 2, 5, kMax}) {
        SurfaceSetup setup = smallSetup(7, 5);
        setup.penWidth = penWidth;
        const auto painted = paintPortable(setup, [&](DrawingSurface& surface) {
            ObjectHandle brush = surface.createSolidBrush(kInkColor);
            for (const Rect& rect : {Rect{kMin, kMin, kMax, kMax}, Rect{kMax, kMax, kMin, kMin},
                                     Rect{-3, -3, 20, 20}, Rect{20, 20, -3, -3}}) {
                surface.fillRect(rect, brush);
            }
            surface.gradientFillVertical(gradient, 2, &gradientRect, 1);
            for (const Point& from : distant) {
                for (const Point& to : distant) {
                    surface.moveTo(from.x, from.y);
                    surface.lineTo(to.x, to.y);
                }
            }
            // Opaque text writes whole cells and not only the glyphs' pixels, so clipping is
            // tested on the background too.
            surface.setBackgroundMode(BackgroundMode::opaque);
            for (const Point& at : distant) {
                surface.textOut(at.x, at.y, "Wave Edit Mode", 14);
            }
            surface.deleteObject(brush);
        });
        // Only the guard is checked; what the picture looks like after all this drawing does not
        // matter here.
        EXPECT_TRUE(painted.guardIntact) << "pen width " << penWidth;
    }
}

TEST(PortableSurfaceClipping, FillsAndGradientsFromTheLimitsCoverThePicture) {
    const auto painted = paintPortable(smallSetup(5, 3), [](DrawingSurface& surface) {
        ObjectHandle brush = surface.createSolidBrush(kInkColor);
        // Given backwards, the rectangle runs from kMax down to just above kMin, which still takes
        // in the whole picture.
        surface.fillRect({kMax, kMax, kMin, kMin}, brush);
        surface.deleteObject(brush);
    });
    EXPECT_EQ(picture(painted.image), (std::vector<std::string>{"#####", "#####", "#####"}));

    // Row 0 lies 2^31 rows below the top vertex, just past the middle.
    const GradientVertex vertices[2]{{kMin, kMin, 0, 0, 0, 0}, {kMax, kMax, 0xFF00, 0, 0, 0}};
    const GradientRect rect{0, 1};
    const auto gradient = paintPortable(smallSetup(5, 3), [&](DrawingSurface& surface) {
        surface.gradientFillVertical(vertices, 2, &rect, 1);
    });
    // Half of 0xFF00 is 32640, or 0x7F80, so the high byte is 0x7F. Two rows further down the
    // value has grown by far less than one, hence the same colour in the last row.
    EXPECT_EQ(gradient.image.at(0, 0), 0x7F0000u);
    EXPECT_EQ(gradient.image.at(4, 2), 0x7F0000u);
}

TEST(PortableSurfaceText, GlyphsStayInTheirCells) {
    const std::string text = "Wg|~";
    const auto painted = paintPortable(smallSetup(20, 12), [&](DrawingSurface& surface) {
        ObjectHandle font = surface.createFont({-10, "Terminal"});
        ObjectHandle original = surface.selectObject(font);
        surface.setTextColor(kInkColor);
        surface.setBackgroundMode(BackgroundMode::transparent);
        surface.setTextAlign(kAlignTopLeft);
        surface.textOut(0, 0, text.c_str(), static_cast<int32_t>(text.size()));
        // The font must be deselected before the next line, since a selected object cannot be
        // deleted.
        surface.selectObject(original);
        surface.deleteObject(font);
    });
    const PixelImage& image = painted.image;
    int32_t inked = 0;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const auto cell = static_cast<size_t>(x / kFontCellWidth);
            // The bounds check comes first, so text is not indexed for pixels to the right of the
            // last letter. Those pixels must keep the background.
            const bool expected =
                cell < text.size() &&
                glyphCovers(static_cast<unsigned char>(text[cell]), x % kFontCellWidth, y);
            EXPECT_EQ(image.at(x, y), expected ? kInk : kBackground) << x << "," << y;
            inked += expected ? 1 : 0;
        }
    }
    // A font without any ink would satisfy the loop above, so at least one pixel has to be
    // covered.
    EXPECT_GT(inked, 0);
    for (int32_t column = 0; column < kFontCellWidth; ++column) {
        for (int32_t row = 0; row < 12; ++row) {
            // The last column of each cell stays empty, and so do the rows below its height, for
            // each printable ASCII character. That keeps neighbouring letters apart.
            const bool inCell = column < kFontCellWidth - 1 && row < kFontCellHeight;
            for (unsigned char character = 32; character <= 126; ++character) {
                if (!inCell) {
                    ASSERT_FALSE(glyphCovers(character, column, row)) << character;
                }
            }
        }
    }
}

TEST(PortableSurfaceText, OpaqueModeFillsTheCells) {
    const auto painted = paintPortable(smallSetup(10, 10), [](DrawingSurface& surface) {
        surface.setTextColor(kInkColor);
        // Spaces have no ink of their own, so the two cells show purely the background colour,
        // which is white until it is set. Starting at (1, 1) leaves a border that must stay
        // untouched.
        surface.textOut(1, 1, "  ", 2);  // opaque is the initial mode
    });
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const bool cell =
                x >= 1 && x < 1 + 2 * kFontCellWidth && y >= 1 && y < 1 + kFontCellHeight;
            EXPECT_EQ(painted.image.at(x, y), cell ? 0x00FFFFFFu : kBackground) << x << "," << y;
        }
    }
}

TEST(PortableSurfacePool, SelectingBackRestoresTheOriginalPenAndFont) {
    constexpr uint32_t kHostPen = 0x00102030;
    SurfaceSetup setup = smallSetup(6, 6);
    // Differs from the ink colour, so the rows show which of the two pens drew them.
    setup.penColor = kHostPen;
    setup.penWidth = 3;
    const auto painted = paintPortable(setup, [](DrawingSurface& surface) {
        ObjectHandle pen = surface.createPen(1, kInkColor);
        ObjectHandle hostPen = surface.selectObject(pen);
        // A failed assertion leaves only this callback; the checks after paintPortable still run.
        ASSERT_NE(hostPen, nullptr);
        surface.moveTo(0, 0);
        surface.lineTo(6, 0);  // one ink row
        // Each selection hands back the object it replaces, so this must return the pen made above
        // and proves it was really in use.
        EXPECT_EQ(surface.selectObject(hostPen), pen);
        EXPECT_TRUE(surface.deleteObject(pen));
        // Starts and ends two pixels outside, so the shape of the wide pen's ends does not affect
        // columns 0 to 5.
        surface.moveTo(-2, 4);
        surface.lineTo(8, 4);  // rows 3 to 5 in the host's pen

        ObjectHandle font = surface.createFont({-10, "Terminal"});
        ObjectHandle originalFont = surface.selectObject(font);
        ASSERT_NE(originalFont, nullptr);
        EXPECT_FALSE(surface.deleteObject(font));  // still selected
        EXPECT_EQ(surface.selectObject(originalFont), font);
        EXPECT_TRUE(surface.deleteObject(font));
        // A second deletion of the same handle is refused, and so is deleting the font that the
        // surface came with.
        EXPECT_FALSE(surface.deleteObject(font));
        EXPECT_FALSE(surface.deleteObject(originalFont));
        EXPECT_EQ(surface.selectObject(font), nullptr);  // deleted handles are refused
    });
    const std::vector<std::string> ink = picture(painted.image);
    EXPECT_EQ(ink[0], "######");
    EXPECT_EQ(ink[1], "......");
    EXPECT_EQ(ink[2], "......");
    for (int32_t y = 3; y <= 5; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            EXPECT_EQ(painted.image.at(x, y), kHostPen) << x << "," << y;
        }
    }
}

TEST(PortableSurfacePool, FixedSlotsAreReusedAfterDeletion) {
    // The record is all zeros, which is enough here because creating and deleting objects needs no
    // pixels.
    CorvaneSurface record{};
    PortableSurface surface(&record);
    std::vector<ObjectHandle> made;
    for (int i = 0; i < PortableSurface::kObjectSlots; ++i) {
        // Brushes and pens alternate to show that they share one set of slots and not one set for
        // each kind.
        made.push_back(i % 2 == 0 ? surface.createSolidBrush(0) : surface.createPen(1, 0));
        ASSERT_NE(made.back(), nullptr);
    }
    // With all slots taken, creation returns null rather than allocating more, so callers must
    // expect a null handle.
    EXPECT_EQ(surface.createSolidBrush(0), nullptr);
    // The slot freed here held a pen and is then taken by a font, so a slot is not tied to one
    // kind of object.
    EXPECT_TRUE(surface.deleteObject(made[3]));
    EXPECT_NE(surface.createFont({-10, "Terminal"}), nullptr);
}

TEST(PortableSurfacePool, FillRectNeedsALiveBrush) {
    const auto drawn = draw(4, 2, [](DrawingSurface& surface) {
        ObjectHandle pen = surface.createPen(1, kInkColor);
        // A pen is a live object but of the wrong kind. The two calls further down pass a deleted
        // brush and a null handle, and none of the three may paint.
        surface.fillRect({0, 0, 4, 2}, pen);
        ObjectHandle brush = surface.createSolidBrush(kInkColor);
        surface.deleteObject(brush);
        surface.fillRect({0, 0, 4, 2}, brush);
        surface.fillRect({0, 0, 4, 2}, nullptr);
    });
    EXPECT_EQ(drawn, (std::vector<std::string>{"....", "...."}));
}

TEST(PortableSurface, UnusableRecordsDrawNothing) {
    uint32_t pixel = kBackground;
    // The values are the pixels, width, height, bytes per row, pen colour and pen width. A row of
    // one pixel needs 4 bytes, so a stride of 2 is too short.
    const CorvaneSurface records[]{
        {nullptr, 1, 1, 4, 0, 1},  // no pixels
        {&pixel, 1, 1, 2, 0, 1},   // stride shorter than a row
        {&pixel, -1, 1, 4, 0, 1},  // negative width
    };
    // Calls the drawing functions without looking at their results, because all that counts is
    // that they return and leave the pixel alone.
    auto exercise = [](DrawingSurface& surface) {
        ObjectHandle brush = surface.createSolidBrush(kInkColor);
        surface.fillRect({0, 0, 5, 5}, brush);
        surface.moveTo(0, 0);
        surface.lineTo(5, 5);
        const GradientVertex vertices[2]{{0, 0, 0, 0, 0, 0}, {5, 5, 0, 0, 0, 0}};
        const GradientRect rect{0, 1};
        surface.gradientFillVertical(vertices, 2, &rect, 1);
        surface.textOut(0, 0, "A", 1);
        // The inner call selects a new pen and returns the one it replaced, which the outer call
        // selects again.
        surface.selectObject(surface.selectObject(surface.createPen(1, 0)));
        surface.deleteObject(brush);
    };
    for (const CorvaneSurface& record : records) {
        PortableSurface surface(&record);
        exercise(surface);
        EXPECT_EQ(pixel, kBackground);
    }
    // There is no buffer to inspect with a null context, so the test is that the calls come back
    // at all.
    PlatformSurface nullContext(0);
    exercise(nullContext);
}

TEST(PortableSurface, DrawingAllocatesNothing) {
    // Allocated before the scope opens, so the picture's own memory is not counted.
    std::vector<uint32_t> pixels(30 * 20, kBackground);
    const CorvaneSurface record{pixels.data(), 30, 20, 30 * 4, kInk, 3};
    const GradientVertex vertices[2]{{2, 10, 0x4C00, 0x5A00, 0xA200, 0},
                                     {6, 2, 0x7E00, 0x8C00, 0xD400, 0}};
    const GradientRect rect{0, 1};
    corvane::testing::AllocationScope scope;
    {
        // The surface is created and destroyed inside the block, so its construction and cleanup
        // must not allocate either.
        PortableSurface surface(&record);
        ObjectHandle pen = surface.createPen(1, kInkColor);
        ObjectHandle hostPen = surface.selectObject(pen);
        surface.moveTo(0, 10);
        surface.lineTo(29, 3);
        surface.selectObject(hostPen);
        surface.deleteObject(pen);
        ObjectHandle brushA = surface.createSolidBrush(kInkColor);
        ObjectHandle brushB = surface.createSolidBrush(kInkColor);
        surface.fillRect({0, 0, 12, 4}, brushA);
        surface.fillRect({20, 15, 25, 5}, brushB);
        ObjectHandle font = surface.createFont({-10, "Terminal"});
        ObjectHandle originalFont = surface.selectObject(font);
        surface.setBackgroundMode(BackgroundMode::transparent);
        surface.textOut(1, 1, "Wave", 4);
        surface.gradientFillVertical(vertices, 2, &rect, 1);
        // Continues from the current position without a moveTo. The pen from the record, 3 wide,
        // is selected again by now, so this covers the wide-line path as well.
        surface.lineTo(3, 18);  // the host's wide pen
        surface.selectObject(originalFont);
        surface.deleteObject(font);
        surface.deleteObject(brushB);
        surface.deleteObject(brushA);
    }
    EXPECT_EQ(scope.allocations(), 0);
}

TEST(PointInRect, RightAndBottomAreOutside) {
    struct Case {
        Rect rect;
        Point point;
        bool inside;
    };
    // Column 36 is inside and column 37 is not. A backwards rectangle contains no point, although
    // fillRect would paint it. The last case spans nearly the whole coordinate range, where
    // testing by subtraction would overflow.
    const Case cases[]{
        {{1, 0, 37, 12}, {1, 0}, true},   {{1, 0, 37, 12}, {36, 11}, true},
        {{1, 0, 37, 12}, {0, 5}, false},  {{1, 0, 37, 12}, {37, 5}, false},
        {{1, 0, 37, 12}, {5, 12}, false}, {{1, 0, 37, 12}, {5, -1}, false},
        {{37, 12, 1, 0}, {5, 5}, false},  {{kMin, kMin, kMax, kMax}, {kMax - 1, kMin}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointInRect(c.rect, c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

}  // namespace
}  // namespace corvane::platform
