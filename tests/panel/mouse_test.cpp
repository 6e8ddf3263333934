// Pressing, dragging and releasing over the bars.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "panel/wave_editor_panel.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/recording_surface.h"

namespace corvane {
namespace {

using testing::FakeEditorHost;

// The starting level of every bar, compared exactly to find bars that were set. In the
// 100-pixel-high view a hit at row 50 would store this same value and look like no change, so a
// table row that expects a hit needs another y.
constexpr float kUnset = 50.0f;

// Drives the panel the way a host does, by opcodes sent through its dispatcher, then checks both
// the panel's own state and the requests that reached the fake host. The bar places are fixed here
// because the expected columns in the tables are worked out from them.
class PanelMouse : public ::testing::Test {
  protected:
    PanelMouse() {
        // Bars on exact nominal places: at 150 pixels bar i starts at column
        // trunc(1.5 * (5 + 3i)), so bar 0 spans columns 7..10 after the first
        // paint and 7..12 before it, where bar 1 starts at 12.
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            testing::panelState(panel).levels[i].position = 5.0f + 3.0f * static_cast<float>(i);
            testing::panelState(panel).levels[i].level = kUnset;
        }
        // Drops whatever construction asked of the host, so tests that never clear the list again
        // still start from an empty one.
        host.calls.clear();
    }

    // Hit testing uses the bar width that the last paint stored: 150 / 40 = 3.75 here. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    void firstPaint() {
        testing::RecordingSurface surface;
        panel.paint(surface, view);
        ASSERT_EQ(testing::panelState(panel).barWidth, 3.75f);
    }

    // x travels in the index argument and y in the value argument. The view's address goes along
    // with every message, and the capture request is expected to hand the same address back.
    CorvaneWord send(int32_t opcode, int32_t x, int32_t y) {
        EditorHostRecord* record = panel.hostRecord();
        return record->dispatcher(record, opcode, x, y, &view, 0.0f);
    }

    // Indices of the bars whose level is no longer the starting one.
    std::vector<int> changedBars() const {
        std::vector<int> changed;
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            if (testing::panelState(panel).levels[i].level != kUnset) {
                changed.push_back(static_cast<int>(i));
            }
        }
        return changed;
    }

    FakeEditorHost host;
    // The panel receives only the callback, not the host object. Being declared after host, it is
    // built later and destroyed earlier.
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
    // With a height of 100 one pixel row is one level unit, so a press at row 30 must store
    // exactly 30.
    ViewRecord view{150, 100, 0};
};

// One pointer position and the bar expected there, shared by the press and drag tables although
// the two accept different rows.
struct HitCase {
    bool painted;  // barWidth 3.75 rather than 6
    int32_t x;
    int32_t y;
    int bar;  // -1: none
};

std::string describe(const HitCase& row) {
    return std::string(row.painted ? "painted" : "unpainted") + " at (" + std::to_string(row.x) +
           ", " + std::to_string(row.y) + ")";
}

class PanelPress : public PanelMouse, public ::testing::WithParamInterface<HitCase> {};

// Where two bars overlap the later one is expected to win. The -1 rows return early, which also
// keeps row.bar from being used as an index below.
TEST_P(PanelPress, SetsTheTopmostBarUnderThePointer) {
    const HitCase& row = GetParam();
    if (row.painted) {
        firstPaint();
    }
    // Cleared after the optional paint, so that the request lists below hold only what the press
    // itself caused.
    host.calls.clear();
    EXPECT_EQ(send(kEditorMouseDown, row.x, row.y), 0);

    EXPECT_EQ(testing::panelState(panel).dragBar, row.bar) << describe(row);
    if (row.bar < 0) {
        EXPECT_TRUE(changedBars().empty()) << describe(row);
        // A press in the menu strip asks the host for a menu owner; no other
        // press that misses the bars asks anything of it.
        const bool inMenuStrip = row.y < 12;
        if (inMenuStrip) {
            EXPECT_EQ(host.count(kEditorRequestCapture), 0) << describe(row);
        } else {
            EXPECT_TRUE(host.calls.empty()) << describe(row);
        }
        return;
    }
    EXPECT_EQ(changedBars(), std::vector<int>{row.bar}) << describe(row);
    EXPECT_EQ(testing::panelState(panel).levels[row.bar].level, static_cast<float>(row.y))
        << describe(row);
    // A press that hits asks for capture and nothing else, not even a repaint. This is an ASSERT
    // because the next line reads calls[0].
    ASSERT_EQ(host.requests(), std::vector<int32_t>{kEditorRequestCapture}) << describe(row);
    EXPECT_EQ(host.calls[0].c, &view);
}

// The rows sit on both sides of each edge. Painted, bar 0 runs from 7.5 to 7.5 + 3.75 = 11.25, so
// columns 7 and 10 hit while 6 and 11 miss. Unpainted it ends at 7.5 + 6 = 13.5, so 11 hits, and
// 12 is shared with bar 1. Rows 14 to 91 count for a press whichever width is in force.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelPress,
    ::testing::Values(HitCase{true, 7, 30, 0}, HitCase{true, 10, 30, 0},
                      HitCase{true, 11, 30, -1},  // the gap between bars 0 and 1
                      HitCase{true, 12, 30, 1}, HitCase{true, 6, 30, -1}, HitCase{true, 8, 13, -1},
                      HitCase{true, 8, 14, 0}, HitCase{true, 8, 91, 0}, HitCase{true, 8, 92, -1},
                      HitCase{true, 8, 5, -1},  // the menu strip
                      HitCase{false, 11, 30, 0},
                      HitCase{false, 12, 30, 1},  // bars 0 and 1 overlap: 1 wins
                      HitCase{false, 8, 14, 0}, HitCase{false, 8, 91, 0},
                      HitCase{false, 8, 92, -1}));

class PanelDrag : public PanelMouse, public ::testing::WithParamInterface<HitCase> {};

// No press comes first: the host's hold alone is enough for a move to pick up a bar, set its level
// and make it the dragged one.
TEST_P(PanelDrag, MovesSetTheBarUnderThePointer) {
    const HitCase& row = GetParam();
    if (row.painted) {
        firstPaint();
    }
    // A move first asks the host whether the panel holds the pointer, and does nothing more if the
    // answer is no.
    host.captured = true;
    host.calls.clear();
    EXPECT_EQ(send(kEditorMouseMove, row.x, row.y), 0);

    EXPECT_EQ(testing::panelState(panel).dragBar, row.bar) << describe(row);
    if (row.bar < 0) {
        EXPECT_TRUE(changedBars().empty()) << describe(row);
        // A miss stops after the question about the hold, so crossing a gap costs no repaint.
        EXPECT_EQ(host.requests(), std::vector<int32_t>{kEditorRequestIsCaptured});
        return;
    }
    EXPECT_EQ(changedBars(), std::vector<int>{row.bar}) << describe(row);
    EXPECT_EQ(testing::panelState(panel).levels[row.bar].level, static_cast<float>(row.y))
        << describe(row);
    // The status values keep the zero-based bar index and the level; painting adds one to each.
    EXPECT_EQ(testing::panelState(panel).shownHarmonic, row.bar) << describe(row);
    EXPECT_EQ(testing::panelState(panel).shownLevel, row.y) << describe(row);
    // The order matters to this comparison: the hold is checked, capture is asked for again, and
    // only then is a repaint requested.
    const std::vector<int32_t> expected{kEditorRequestIsCaptured, kEditorRequestCapture,
                                        kEditorRequestRepaint};
    EXPECT_EQ(host.requests(), expected) << describe(row);
}

// Unlike a press, a move accepts rows that depend on the bar width: 13 to 85 at width 3.75, but 15
// to 84 at width 6. The last bar starts at 1.5 * 95 = 142.5 and ends at 146.25, so column 145 hits
// and 146 misses.
INSTANTIATE_TEST_SUITE_P(Table, PanelDrag,
                         ::testing::Values(HitCase{true, 8, 12, -1}, HitCase{true, 8, 13, 0},
                                           HitCase{true, 8, 85, 0}, HitCase{true, 8, 86, -1},
                                           HitCase{true, 11, 60, -1}, HitCase{true, 12, 60, 1},
                                           HitCase{true, 145, 60, 30}, HitCase{true, 146, 60, -1},
                                           HitCase{false, 8, 14, -1}, HitCase{false, 8, 15, 0},
                                           HitCase{false, 8, 84, 0}, HitCase{false, 8, 85, -1},
                                           HitCase{false, 12, 60, 1}));

// Bars that the pointer jumps across are not filled in: going from column 31 to 53 sets bars 5 and
// 10 and leaves 6 to 9 alone.
TEST_F(PanelMouse, ASweepSetsOnlyTheBarsItLandsOnAndGoesOnOverGaps) {
    firstPaint();
    send(kEditorMouseDown, 8, 40);   // bar 0
    send(kEditorMouseMove, 11, 60);  // gap: nothing
    // The gap clears the dragged bar but does not end the sweep, because the host's hold, not
    // dragBar, decides whether later moves count.
    EXPECT_EQ(testing::panelState(panel).dragBar, -1);
    send(kEditorMouseMove, 31, 20);  // bar 5 spans 30..32
    send(kEditorMouseMove, 53, 70);  // bar 10 spans 52..55
    EXPECT_EQ(changedBars(), (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(testing::panelState(panel).levels[0].level, 40.0f);
    EXPECT_EQ(testing::panelState(panel).levels[5].level, 20.0f);
    EXPECT_EQ(testing::panelState(panel).levels[10].level, 70.0f);
    // Two moves landed on bars. The press is not counted, since it requests no repaint.
    EXPECT_EQ(host.count(kEditorRequestRepaint), 2) << "the gap asked for none";
    // Dragging changes levels only; a bar never moves sideways.
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(testing::panelState(panel).levels[i].position,
                  5.0f + 3.0f * static_cast<float>(i));
    }
}

TEST_F(PanelMouse, WithoutTheHostsHoldOnlyThePressActs) {
    // The host receives the capture request but does not grant it, so the move and the release
    // each end at their question about the hold.
    host.honourCapture = false;
    send(kEditorMouseDown, 8, 40);
    // This spot lies on bar 1, so only the missing hold can keep that bar unchanged.
    send(kEditorMouseMove, 12, 60);
    send(kEditorMouseUp, 12, 60);
    EXPECT_EQ(changedBars(), std::vector<int>{0});
    const std::vector<int32_t> expected{kEditorRequestCapture, kEditorRequestIsCaptured,
                                        kEditorRequestIsCaptured};
    EXPECT_EQ(host.requests(), expected);
}

// Levels become wave text as (50 - level) / 10, so 20 gives 3.0 and 70 gives -2.0. Positions
// become position / 10 - 5, so 5 gives -4.5 and 8 gives -4.2.
TEST_F(PanelMouse, ReleaseSendsTheFormattedWaveMarkedAsOwn) {
    firstPaint();
    send(kEditorMouseDown, 8, 20);   // bar 0 to level 20
    send(kEditorMouseMove, 13, 70);  // bar 1 to level 70
    // Makes the host report a pin change while the set-text request is still running, so the panel
    // is re-entered in the middle of its own release.
    host.echoPinChange = true;
    std::vector<int> publishingSeen;
    // Samples the flag during the request, since it is back at 0 by the time send returns. The
    // flag is what marks the echo as the panel's own text.
    host.duringSetPinText = [&] {
        publishingSeen.push_back(testing::panelState(panel).publishing);
    };
    host.calls.clear();

    send(kEditorMouseUp, 200, 200);  // where it lets go does not matter

    const std::string tail = std::string(defaultWaveText).substr(21);  // from "(-3.9,0.0)"
    const std::string expected = "(-4.5,3.0)(-4.2,-2.0)" + tail;
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{expected});
    EXPECT_EQ(publishingSeen, std::vector<int>{1});
    EXPECT_EQ(testing::panelState(panel).publishing, 0);
    EXPECT_EQ(testing::panelState(panel).dragBar, -1);
    // The hold is given up before the text is sent, as the request order below also requires.
    EXPECT_FALSE(host.captured);
    // The echo inside the set-pin-text request re-read the pin and stopped there.
    const std::vector<int32_t> requests{kEditorRequestIsCaptured, kEditorRequestRelease,
                                        kEditorRequestSetPinText, kEditorRequestGetPinText,
                                        kEditorRequestRepaint};
    EXPECT_EQ(host.requests(), requests);
    EXPECT_EQ(testing::panelState(panel).levels[1].level, 70.0f) << "not parsed back from the text";
}

// The release never looks at whether a bar was dragged. The first one gives up the hold, which is
// why the second writes nothing.
TEST_F(PanelMouse, AReleaseWhileHeldWritesEvenWithoutChanges) {
    host.captured = true;
    send(kEditorMouseUp, 0, 0);
    EXPECT_EQ(host.textsSet().size(), 1u);
    send(kEditorMouseUp, 0, 0);  // no longer held
    EXPECT_EQ(host.textsSet().size(), 1u);
}

// Places that do not fit a pixel column must neither hit by accident nor upset the conversion to
// integers.
TEST_F(PanelMouse, FarOffBarsAreNeverHit) {
    const float places[] = {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float place : places) {
        for (LevelPair& pair : testing::panelState(panel).levels) {
            pair.position = place;
        }
        // Without the hold, the moves below would stop before any bar was looked up.
        host.captured = true;
        // The largest x stays one short of 2147483647, the column at which far right places
        // saturate when painted. Column 0 matters for NaN, which painting turns into 0.
        for (int32_t x : {0, 1, 75, std::numeric_limits<int32_t>::max() - 1}) {
            send(kEditorMouseDown, x, 50);
            send(kEditorMouseMove, x, 50);
            EXPECT_EQ(testing::panelState(panel).dragBar, -1) << place << " at " << x;
        }
    }
    EXPECT_TRUE(changedBars().empty());
}

}  // namespace
}  // namespace corvane
