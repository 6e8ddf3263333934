// The panel's face, call by call, against a surface that records the calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "panel/wave_editor_panel.h"
#include "support/allocation_counter.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/recording_surface.h"

namespace corvane {
namespace {

using testing::FakeEditorHost;
using testing::RecordingSurface;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Conversions from float to pixels are expected to stop at these two limits instead of
// overflowing.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Does no bounds check, so callers first assert that the log is long enough.
std::vector<std::string> slice(const std::vector<std::string>& log, int from, int count) {
    return std::vector<std::string>(log.begin() + from, log.begin() + from + count);
}

// Each test sets levels, style or status values directly in the panel's state, paints once or
// more, and compares the recorded calls as text. Expected lines therefore depend on the order of
// calls and on the numbers the surface gives to created objects.
class PanelPaint : public ::testing::Test {
  protected:
    PanelPaint() {
        // Bars on exact nominal places, all silent.
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            testing::panelState(panel).levels[i].position = 5.0f + 3.0f * static_cast<float>(i);
            // Level 50 is the centre line, so each bar has no height until a test changes it.
            testing::panelState(panel).levels[i].level = 50.0f;
        }
    }

    RecordingSurface& paint(int32_t width = 150, int32_t height = 100) {
        const ViewRecord view{width, height, 0};
        // The fresh log also matters to find, which would otherwise match a line left from an
        // earlier paint. The returned reference is to this member, so the next paint replaces its
        // contents.
        surface = RecordingSurface{};  // object numbers start afresh
        panel.paint(surface, view);
        return surface;
    }

    // The calls from the line start (inclusive) to the preset name (exclusive).
    std::vector<std::string> barCalls() const {
        // Two brushes of the same colour are created, so the search for the second starts at
        // textAlign, which is logged between them. The result begins after that brush's line, so
        // the moveTo logged just before it is not included.
        const int align = surface.find("textAlign");
        const int brush = align < 0 ? -1 : surface.find("createBrush", align);
        // The preset name is the only text at x 10; the others start at 0, 15, 70 and 120.
        const int end = surface.find("text 10 ");
        // A missing preset name gives -1 and is caught by the same test. The reported failure
        // tells a broken log from a style that draws no bars, as both return an empty list.
        if (brush < 0 || end <= brush) {
            ADD_FAILURE() << "no brush B before the preset name";
            return {};
        }
        return std::vector<std::string>(surface.log.begin() + brush + 1, surface.log.begin() + end);
    }

    // The line `after` lines past the first one that starts with prefix, or a
    // note naming the prefix, which no comparison matches.
    std::string lineFrom(const std::string& prefix, int after = 0) const {
        const int at = surface.find(prefix);
        if (at < 0 || at + after >= static_cast<int>(surface.log.size())) {
            return "(no line " + std::to_string(after) + " after one starting \"" + prefix + "\")";
        }
        return surface.log[static_cast<std::size_t>(at + after)];
    }

    FakeEditorHost host;
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
    RecordingSurface surface;
};

// Fixes the whole sequence for style 4. Status values 2 and 49 show as 3 and 50, and bar 0's
// middle is 8 + 1.875 = 9.875, drawn at column 9.
TEST_F(PanelPaint, DrawsGridStripsAndTextsInOrder) {
    testing::panelState(panel).levels[0].level = 25.0f;
    testing::panelState(panel).shownHarmonic = 2;
    testing::panelState(panel).shownLevel = 49;
    testing::panelState(panel).displayStyle = 4;
    paint();

    const std::vector<std::string> expected{
        "createPen 1 0x505050 pen#3",
        "select pen#3",
        "moveTo 0 50",
        "lineTo 150 50",
        "moveTo 75 12",
        "lineTo 75 88",
        "moveTo 0 0",
        "lineTo 149 0",
        "lineTo 149 99",
        "lineTo 0 99",
        "lineTo 0 0",
        "moveTo 0 12",
        "lineTo 150 12",
        "moveTo 0 88",
        "lineTo 150 88",
        "select hostPen",
        "delete pen#3",
        "createBrush 0xA25A4C brush#4",
        "fillRect 0 0 37 12 brush#4",
        "fillRect 38 0 75 12 brush#4",
        "fillRect 76 0 112 12 brush#4",
        "fillRect 0 88 150 100 brush#4",
        "createFont -10 Terminal font#5",
        "select font#5",
        "textColor 0xBCC0BE",
        "bkMode transparent",
        "textAlign 0",
        "text 0 0 |  Wave    Edit      Mode |",
        "text 15 88 | Harmonic        Level -     dB|",
        "text 70 88 |3|",
        "text 120 88 |50|",
        "moveTo 9 25",
        "createBrush 0xA25A4C brush#6",
        "lineTo 9 25",
        "lineTo 13 50",
    };
    ASSERT_GE(surface.log.size(), expected.size());
    EXPECT_EQ(slice(surface.log, 0, static_cast<int>(expected.size())), expected);

    const std::vector<std::string> tail{"text 10 88 |Sine|", "select hostFont", "delete font#5",
                                        "delete brush#6", "delete brush#4"};
    // Counted from the end of the log, so this is the index of the preset name line.
    const int nameAt = static_cast<int>(surface.log.size() - tail.size());
    EXPECT_EQ(slice(surface.log, nameAt, static_cast<int>(tail.size())), tail);
    // The distance is the brush line itself plus one lineTo for each bar, as style 4 makes a
    // single call per bar.
    EXPECT_EQ(nameAt - surface.find("createBrush 0xA25A4C brush#6"), 1 + 31)
        << "all 31 bars come between brush B and the preset name";
    // The host's own pen and font must be selected again at the end, and everything the panel
    // created must be deleted.
    EXPECT_EQ(surface.selected(RecordingSurface::Kind::pen), surface.hostPen());
    EXPECT_EQ(surface.selected(RecordingSurface::Kind::font), surface.hostFont());
    EXPECT_EQ(surface.liveObjects(), 0);
    EXPECT_EQ(testing::panelState(panel).barWidth, 3.75f);
}

// The style is left as the panel starts, which draws gradients. Bar 1 starts at 1.5 * 8 = 12 and
// ends at 12 + 3.75 = 15.75, cut to 15.
TEST_F(PanelPaint, GradientRunsFromTheCentreLineToTheBarsEnd) {
    testing::panelState(panel).levels[1].level = 20.0f;  // bar 1: columns 12 to 15
    paint();
    ASSERT_EQ(surface.gradients.size(), 31u);
    const auto& [centre, end] = surface.gradients[1];
    EXPECT_EQ(centre.x, 12);
    EXPECT_EQ(centre.y, 50);
    EXPECT_EQ(end.x, 15);
    EXPECT_EQ(end.y, 20);
    // Each channel is the 8-bit value moved up by eight bits: the colour 0xA25A4C has red 0x4C in
    // its low byte, giving 0x4C00. The end colour is 0x32 brighter in every channel, so 0x4C
    // becomes 0x7E.
    EXPECT_EQ(centre.red, 0x4C00);
    EXPECT_EQ(centre.green, 0x5A00);
    EXPECT_EQ(centre.blue, 0xA200);
    EXPECT_EQ(end.red, 0x7E00);
    EXPECT_EQ(end.green, 0x8C00);
    EXPECT_EQ(end.blue, 0xD400);
    EXPECT_EQ(centre.alpha, 0);
    EXPECT_EQ(end.alpha, 0);
    // A silent bar still hands over its empty gradient.
    EXPECT_EQ(lineFrom("gradient"), "gradient 2 1 8 50 11 50 rect 0 1");
    // The arguments live in the panel: the last bar's are still there.
    EXPECT_EQ(testing::panelState(panel).gradientVertices[0].x, 143);
    EXPECT_EQ(testing::panelState(panel).gradientVertices[1].x, 146);
    // These are indices into the two vertices: 0 is the corner on the centre line and 1 the corner
    // at the bar's level.
    EXPECT_EQ(testing::panelState(panel).gradientRect.upperLeft, 0u);
    EXPECT_EQ(testing::panelState(panel).gradientRect.lowerRight, 1u);
}

// One style at one width, with the calls expected first after brush B. In the line styles the list
// runs on into bar 1.
struct StyleCase {
    int32_t style;
    int32_t width;
    float level0;  // bar 0 at position 5
    std::vector<std::string> firstBar;
};

class PanelPaintStyles : public PanelPaint, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(PanelPaintStyles, DrawBarZeroAsTheStyleSays) {
    const StyleCase& row = GetParam();
    testing::panelState(panel).displayStyle = row.style;
    testing::panelState(panel).levels[0].level = row.level0;
    paint(row.width);
    const std::vector<std::string> bars = barCalls();
    ASSERT_GE(bars.size(), row.firstBar.size());
    // Only the leading calls are compared; what the remaining bars draw is left open here.
    EXPECT_EQ(slice(bars, 0, static_cast<int>(row.firstBar.size())), row.firstBar);
}

// At width 200 bar 0 starts at 10 and is 5 wide, so its middle is 12.5, cut to 12. The marker then
// reaches one pixel each way: 11 to 13 across, and 29 to 31 around level 30. In style 5 the marker
// must come between bar 0's line and bar 1's, which the width 150 row checks.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelPaintStyles,
    ::testing::Values(
        StyleCase{2, 150, 50.0f, {"fillRect 8 50 11 50 brush#6", "moveTo 8 50", "lineTo 11 50"}},
        StyleCase{2, 150, 70.0f, {"fillRect 8 50 11 70 brush#6", "moveTo 8 50", "lineTo 11 50"}},
        StyleCase{3, 150, 30.0f, {"fillRect 9 30 9 30 brush#6"}},  // r is 0 at width 150
        StyleCase{3, 200, 30.0f, {"fillRect 11 29 13 31 brush#6"}},
        StyleCase{4, 150, 70.0f, {"lineTo 9 70", "lineTo 13 50"}},
        StyleCase{5, 150, 70.0f, {"lineTo 9 70", "fillRect 9 70 9 70 brush#6", "lineTo 13 50"}},
        StyleCase{5, 200, 70.0f, {"lineTo 12 70", "fillRect 11 69 13 71 brush#6"}}));

// An unknown style skips only the bars. The brush for them is still created, or barCalls would
// report a failure, and the preset name still follows.
TEST_F(PanelPaint, StylesOutsideOneToFiveDrawNoBars) {
    for (int32_t style : {0, 6, -1, 1000}) {
        testing::panelState(panel).displayStyle = style;
        paint();
        EXPECT_TRUE(barCalls().empty()) << "style " << style;
        EXPECT_GE(surface.find("text 10 88 |Sine|"), 0) << "style " << style;
    }
}

// Adding one to the largest value would overflow, so it is shown unchanged, while the smallest
// becomes -2147483647.
TEST_F(PanelPaint, TheStatusNumbersAreShownPlusOne) {
    struct Row {
        int32_t harmonic, level;
        const char* harmonicText;
        const char* levelText;
    };
    for (const Row& row : {Row{0, 0, "|1|", "|1|"}, Row{30, -7, "|31|", "|-6|"},
                           Row{kMax, kMin, "|2147483647|", "|-2147483647|"}}) {
        testing::panelState(panel).shownHarmonic = row.harmonic;
        testing::panelState(panel).shownLevel = row.level;
        paint();
        EXPECT_EQ(lineFrom("text 70 88"), std::string("text 70 88 ") + row.harmonicText);
        EXPECT_EQ(lineFrom("text 120 88"), std::string("text 120 88 ") + row.levelText);
    }
}

TEST_F(PanelPaint, LevelsFarOutsideTheScaleSaturateAndAreNotClamped) {
    struct Row {
        float level;
        int32_t row;
    };
    // Style 4 makes bar 0's first call a single lineTo whose second number is the level's row,
    // with no marker or rectangle around it.
    testing::panelState(panel).displayStyle = 4;
    // Rounding adds a half and drops the fraction, so -250 gives -249.5 and then -249, while 150
    // stays 150. NaN becomes 0, and 2147483648 is the first whole number beyond the range.
    for (const Row& row :
         {Row{150.0f, 150}, Row{-250.0f, -249}, Row{1e30f, kMax}, Row{-1e30f, kMin},
          Row{kInf, kMax}, Row{-kInf, kMin}, Row{kNaN, 0}, Row{2147483648.0f, kMax}}) {
        testing::panelState(panel).levels[0].level = row.level;
        paint();
        EXPECT_EQ(barCalls().at(0), "lineTo 9 " + std::to_string(row.row)) << row.level;
    }
}

TEST_F(PanelPaint, FarOffPlacesSaturateInEveryStyle) {
    testing::panelState(panel).levels[0].position = 1e30f;
    testing::panelState(panel).levels[0].level = -1e30f;
    testing::panelState(panel).levels[1].position = kNaN;
    testing::panelState(panel).levels[1].level = kInf;
    for (int32_t style = 1; style <= 5; ++style) {
        testing::panelState(panel).displayStyle = style;
        // Width 200 gives the marker a reach of one pixel, so its edges can overflow too; at 150
        // the reach is 0.
        paint(200);
        const std::vector<std::string> bars = barCalls();
        // Styles 2 and 5 are only required to draw something; the exact numbers are checked for 1,
        // 3 and 4.
        ASSERT_FALSE(bars.empty()) << "style " << style;
        if (style == 1) {
            EXPECT_EQ(bars[0], "gradient 2 1 2147483647 50 2147483647 -2147483648 rect 0 1");
            // The NaN place becomes column 0, and the right edge is counted from that: 0 + 5 = 5.
            EXPECT_EQ(bars[1], "gradient 2 1 0 50 5 2147483647 rect 0 1");
        } else if (style == 3) {
            // The marker's middle is already at the limits, so the edge that would pass a limit
            // stays there and the opposite one lies a pixel inside.
            EXPECT_EQ(bars[0], "fillRect 2147483646 -2147483648 2147483647 -2147483647 brush#6");
            EXPECT_EQ(bars[1], "fillRect 1 2147483646 3 2147483647 brush#6");
        } else if (style == 4) {
            EXPECT_EQ(bars[0], "lineTo 2147483647 -2147483648");
            EXPECT_EQ(bars[1], "lineTo 2 2147483647");
        }
    }
    // The line start of pair 0 saturates too.
    EXPECT_EQ(lineFrom("textAlign", 5), "moveTo 2147483647 -2147483648");
}

TEST_F(PanelPaint, AnEmptyViewDrawsEverythingAtTheOrigin) {
    testing::panelState(panel).displayStyle = 4;
    // At height 0 the product is NaN, which must end up at row 0 like the other bars.
    testing::panelState(panel).levels[2].level = kInf;  // 0 times infinity
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 100}, std::pair{150, 0}}) {
        paint(width, height);
        EXPECT_EQ(testing::panelState(panel).barWidth, width == 0 ? 0.0f : 3.75f);
        // This is -12 at height 0: the strip's top is not held inside the view.
        const int32_t stripTop = height - 12;
        EXPECT_GE(surface.find("text 10 " + std::to_string(stripTop) + " |Sine|"), 0);
        EXPECT_GE(surface.find("fillRect 0 " + std::to_string(stripTop) + " " +
                               std::to_string(width) + " " + std::to_string(height)),
                  0);
        const std::vector<std::string> bars = barCalls();
        ASSERT_EQ(bars.size(), 31u);
        // Only with both sides zero do all bars fall on one point; otherwise just their number is
        // checked.
        if (width == 0 && height == 0) {
            for (const std::string& bar : bars) {
                EXPECT_EQ(bar, "lineTo 0 0");
            }
        }
    }
}

// Draws nothing and keeps nothing, so that only the panel's own allocations count.
class NullSurface : public platform::DrawingSurface {
  public:
    // The object stands in for every handle, so the panel gets a non-null one without anything
    // being created.
    platform::ObjectHandle createPen(int32_t, platform::Color) override { return this; }
    platform::ObjectHandle createSolidBrush(platform::Color) override { return this; }
    platform::ObjectHandle createFont(const platform::FontSpec&) override { return this; }
    platform::ObjectHandle selectObject(platform::ObjectHandle) override { return this; }
    bool deleteObject(platform::ObjectHandle) override { return true; }
    void moveTo(int32_t, int32_t) override {}
    void lineTo(int32_t, int32_t) override {}
    void fillRect(const platform::Rect&, platform::ObjectHandle) override {}
    void gradientFillVertical(const platform::GradientVertex*, uint32_t,
                              const platform::GradientRect*, uint32_t) override {}
    void setTextColor(platform::Color) override {}
    void setBackgroundMode(platform::BackgroundMode) override {}
    void setTextAlign(uint32_t) override {}
    void textOut(int32_t, int32_t, const char*, int32_t) override {}
};

// The recording surface builds strings of its own, which would be counted too, so a silent surface
// takes its place.
TEST_F(PanelPaint, PaintingAllocatesNothing) {
    NullSurface quiet;
    const ViewRecord view{150, 100, 0};
    for (int32_t style = 0; style <= 5; ++style) {
        testing::panelState(panel).displayStyle = style;
        // A new scope for each style starts the count again, and it begins after the setup so that
        // it covers only the paint.
        testing::AllocationScope scope;
        panel.paint(quiet, view);
        EXPECT_EQ(scope.allocations(), 0) << "style " << style;
    }
}

}  // namespace
}  // namespace corvane
