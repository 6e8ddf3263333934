// On Windows: the panel painted through GDI into a DIB section and through the
// portable rasterizer must agree pixel for pixel outside the boxes of its
// texts, in every display style, for a few waves and two sizes. Each backend
// draws text in a font of its own (GDI in whichever font the machine has for
// the face asked), so the boxes on both sides are left out, never pixels told
// by their colour.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "panel/wave_editor_panel.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/surface_compare.h"
#include "wave/wave_text.h"

namespace corvane {
namespace {

using surface_test::BothPaints;
using surface_test::compareImages;
using surface_test::ImageDifference;
using surface_test::paintBoth;
using surface_test::PixelImage;
using surface_test::SurfaceSetup;
using testing::FakeEditorHost;

struct Wave {
    const char* name;
    const char* text;
};

const Wave kWaves[]{
    {"default", ""},
    {"saw",
     "(-4.5,-3.35)(-4.19,-2.00)(-3.89,-1.33)(-3.59,-1.00)(-3.29,-0.80)(-3.0,-0.66)"
     "(-2.7,-0.57)(-2.4,-0.50)(-2.1,-0.44)(-1.8,-0.40)(-1.5,-0.36)(-1.2,-0.33)"
     "(-0.9,-0.30)(-0.6,-0.28)(-0.3,-0.26)(0.0,-0.25)(0.29,-0.23)(0.59,-0.22)"
     "(0.89,-0.21)(1.19,-0.20)(1.49,-0.19)(1.79,-0.18)(2.09,-0.17)(2.39,-0.16)"
     "(2.69,-0.16)(2.99,-0.15)(3.29,-0.14)(3.59,-0.14)(3.89,-0.13)(4.19,-0.13)"
     "(4.49,-0.12)"},
    // Full scale both ways, and bars that reach into both strips.
    {"extremes",
     "(-4.5,5)(-4.2,-5)(-3.9,4.9)(-3.6,-4.9)(-3.3,5.4)(-3.0,-5.4)(-2.7,3)"
     "(-2.4,-3)(-2.1,0.1)(-1.8,-0.1)(-1.5,2)(-1.2,-2)(-0.9,1)(-0.6,-1)"},
};

struct Size {
    int32_t width;
    int32_t height;
};

constexpr Size kSizes[]{{150, 100}, {300, 200}};

constexpr int32_t kStripHeight = 12;  // pixels: the menu strip, where the bars' area starts

ImageDifference compareOutsideText(const BothPaints& paints, const PixelImage& portable,
                                   int32_t style) {
    // The gradient's colours may round one step apart.
    const int32_t tolerance = style == 1 ? 1 : 0;
    return compareImages(paints.gdi, portable, [&](int32_t x, int32_t y) {
        return paints.inText(x, y) ? 255 : tolerance;
    });
}

// The portable picture with its first edge in the bars' area (between the menu
// strip and the centre line, outside the texts) moved by one pixel: the two
// pixels of the edge swapped. False if there is no edge.
bool moveOneEdgePixel(const BothPaints& paints, PixelImage& picture) {
    for (int32_t y = kStripHeight + 1; y < picture.height / 2; ++y) {
        for (int32_t x = 1; x + 2 < picture.width; ++x) {
            const uint32_t left = picture.at(x, y);
            const uint32_t right = picture.at(x + 1, y);
            if (left != right && !paints.inText(x, y) && !paints.inText(x + 1, y)) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                                  static_cast<size_t>(x);
                picture.pixels[at] = right;
                picture.pixels[at + 1] = left;
                return true;
            }
        }
    }
    return false;
}

TEST(PanelCrossCheck, GdiAndPortableAgreeOutsideText) {
    int32_t lineDifferences = 0;
    for (const Size size : kSizes) {
        for (const Wave& wave : kWaves) {
            for (int32_t style = 1; style <= 5; ++style) {
                FakeEditorHost host;
                WaveEditorPanel panel{FakeEditorHost::callback(), 0};
                parseWaveText(testing::panelState(panel).levels, wave.text);
                testing::panelState(panel).displayStyle = style;
                const ViewRecord view{size.width, size.height, 0};

                SurfaceSetup setup;
                setup.width = size.width;
                setup.height = size.height;
                const BothPaints paints = paintBoth(
                    setup, [&](platform::DrawingSurface& surface) { panel.paint(surface, view); });

                SCOPED_TRACE(std::string(wave.name) + " style " + std::to_string(style) + " " +
                             std::to_string(size.width) + "x" + std::to_string(size.height));
                ASSERT_TRUE(paints.guardIntact);
                ASSERT_TRUE(paints.textAlignedTopLeft);
                // The same texts on both sides: the caption, the status labels
                // and the two readouts at least.
                ASSERT_EQ(paints.gdiTextBoxes.size(), paints.portableTextBoxes.size());
                ASSERT_GE(paints.gdiTextBoxes.size(), 4u);
                const ImageDifference difference =
                    compareOutsideText(paints, paints.portable, style);
                if (style >= 4) {
                    // The diagonal segments of the line styles may differ in a few pixels.
                    lineDifferences += difference.count;
                    EXPECT_LE(difference.count, 8);
                } else {
                    EXPECT_EQ(difference.count, 0)
                        << "first at " << difference.firstX << "," << difference.firstY;
                    // What the boxes leave out is small enough to see one
                    // pixel moved in the bars' area.
                    PixelImage moved = paints.portable;
                    ASSERT_TRUE(moveOneEdgePixel(paints, moved));
                    EXPECT_EQ(compareOutsideText(paints, moved, style).count, 2);
                }
            }
        }
    }
    std::printf("line styles: %d pixels differ between GDI and the portable backend\n",
                static_cast<int>(lineDifferences));
}

}  // namespace
}  // namespace corvane

#endif
