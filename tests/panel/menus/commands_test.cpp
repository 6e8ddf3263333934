// The Edit and Mode commands: their arithmetic on the levels as it stands
// before publishing, whether each asks for publishWave, and what publishing leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "panel/wave_editor_panel.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"

namespace corvane {
namespace {

using testing::FakeEditorHost;
using Levels = std::vector<float>;

// Parentheses are needed here: with braces the vector would be read as a list of two values
// instead of kHarmonicCount copies of one.
Levels all(float value) {
    return Levels(kHarmonicCount, value);
}

// Each level equals its index, so a pair that was missed or moved to the wrong place can be told
// from its neighbours.
Levels ramp() {
    Levels levels;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        levels.push_back(static_cast<float>(i));
    }
    return levels;
}

// Even and odd go by the index from 0, so the fundamental at index 0 belongs to the even half.
Levels evenOdd(float even, float odd) {
    Levels levels;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        levels.push_back(i % 2 == 0 ? even : odd);
    }
    return levels;
}

// The halves are unequal: indexes 0 to 14 are low, 15 to 30 are high, 15 pairs against 16.
Levels lowHigh(float low, float high) {
    Levels levels;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        levels.push_back(i < 15 ? low : high);
    }
    return levels;
}

// The listed values first, then silence.
Levels padded(Levels head) {
    // Level 50 is y = 0. A head longer than kHarmonicCount would be cut off silently by the
    // resize.
    head.resize(kHarmonicCount, 50.0f);
    return head;
}

// One index may be listed twice, first near a readable number and then to the bit: LfRollOffOnZero
// checks index 0 against 48.387 within 5e-4 and again against the exact value.
struct Check {
    std::size_t index;
    float expected;
    float tolerance;  // 0: exactly these bits
};

// A row of the arithmetic table. The rows are written as plain brace lists, so the order of the
// fields matters.
struct CommandCase {
    const char* name;
    int32_t id;
    Levels input;
    Levels expected;            // every level, exactly; empty: use checks
    std::vector<Check> checks;  // single levels
};

// Lets gtest print a failing row by its name. It must stay in the namespace of CommandCase to be
// found.
std::ostream& operator<<(std::ostream& out, const CommandCase& row) {
    return out << row.name;
}

// Positions that no command may touch.
float oddPosition(std::size_t i) {
    // Multiples of a quarter are exact in single precision, so the test can compare with
    // EXPECT_EQ. No value falls on the even grid 5 + 3i, so a command that straightened the bars
    // would be noticed.
    return 1.25f + 3.5f * static_cast<float>(i);
}

class CommandArithmetic : public ::testing::TestWithParam<CommandCase> {
  protected:
    // Declared before panel because members are built in order and the panel's constructor already
    // calls the host.
    FakeEditorHost host;
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
};

TEST_P(CommandArithmetic, ChangesTheLevelsOnly) {
    const CommandCase& row = GetParam();
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        testing::panelState(panel).levels[i] = LevelPair{oddPosition(i), row.input[i]};
    }
    // The roll-offs pull a level into a band around 50 that changes along the bars. For 601 it
    // reaches 50/31 = 1.613 to each side at index 0, so 0 becomes 48.387 and 100 becomes 51.613;
    // at index 30 it spans 0 to 100 and changes nothing. For 602 the band narrows towards index 30
    // instead. A level already inside stays, and the command still returns true.
    EXPECT_TRUE(panel.runMenuCommand(row.id));
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(testing::panelState(panel).levels[i].position, oddPosition(i)) << "pair " << i;
        if (!row.expected.empty()) {
            // Exact even for the gain commands. 603 moves a level 5 away from 50 but not beyond 15
            // or 85, so 49 becomes 44 and 19 becomes 15, while 49.9 is too near 50 to move. 604
            // moves it 5 towards 50 and stops there, so 47 becomes 50.
            EXPECT_EQ(testing::panelState(panel).levels[i].level, row.expected[i]) << "pair " << i;
        }
    }
    for (const Check& check : row.checks) {
        const float level = testing::panelState(panel).levels[check.index].level;
        // Zero is a marker here, not a width: the roll-off's last bits are part of what is tested.
        if (check.tolerance == 0.0f) {
            EXPECT_EQ(level, check.expected) << "pair " << check.index;
        } else {
            EXPECT_NEAR(level, check.expected, check.tolerance) << "pair " << check.index;
        }
    }
}

// The vector needs a name, since both iterators must come from the same object. Index i ends up
// with 30 - i.
Levels reversedRamp() {
    Levels levels = ramp();
    return Levels(levels.rbegin(), levels.rend());
}

// Despite its name this is the input of InvertAll. The command gives 100 - level, so 37.25 becomes
// 62.75 and the padding of 50 stays.
Levels invertedMix() {
    return padded({0.0f, 10.0f, 49.5f, 50.0f, 50.5f, 90.0f, 100.0f, 37.25f});
}

// The roll-off bounds run as a double sum from single-precision start and
// step; these bits are what that sum, rounded to single precision, gives
// (a single-precision sum differs from index 7 on).
INSTANTIATE_TEST_SUITE_P(
    Table, CommandArithmetic,
    ::testing::Values(
        CommandCase{"ResetAll", 500, ramp(), all(50.0f), {}},
        CommandCase{"ResetOdd", 501, all(20.0f), evenOdd(20.0f, 50.0f), {}},
        CommandCase{"ResetEven", 502, all(20.0f), evenOdd(50.0f, 20.0f), {}},
        CommandCase{"ResetLow", 503, all(20.0f), lowHigh(50.0f, 20.0f), {}},
        CommandCase{"ResetHigh", 504, all(20.0f), lowHigh(20.0f, 50.0f), {}},
        CommandCase{"InvertAll",
                    510,
                    invertedMix(),
                    padded({100.0f, 90.0f, 50.5f, 50.0f, 49.5f, 10.0f, 0.0f, 62.75f}),
                    {}},
        CommandCase{"InvertOdd", 505, evenOdd(20.0f, 30.0f), evenOdd(20.0f, 70.0f), {}},
        CommandCase{"InvertEven", 506, evenOdd(20.0f, 30.0f), evenOdd(80.0f, 30.0f), {}},
        CommandCase{"Reverse", 511, ramp(), reversedRamp(), {}},
        CommandCase{"LfRollOffOnZero",
                    601,
                    all(0.0f),
                    {},
                    {{0, 48.387f, 5e-4f},
                     {1, 46.774f, 5e-4f},
                     {15, 24.1935f, 5e-4f},
                     {29, 1.613f, 5e-4f},
                     {0, 0x1.8318b8p+5f, 0},
                     {15, 0x1.8318a8p+4f, 0},
                     {29, 0x1.9ce552p+0f, 0},
                     {30, 0.0f, 0}}},
        CommandCase{"LfRollOffOnFull",
                    601,
                    all(100.0f),
                    {},
                    {{0, 51.613f, 5e-4f}, {29, 98.387f, 5e-4f}, {30, 100.0f, 0}}},
        CommandCase{"HfRollOffOnZero",
                    602,
                    all(0.0f),
                    {},
                    {{0, 1.613f, 5e-4f},
                     {1, 3.226f, 5e-4f},
                     {30, 49.99997f, 1e-5f},
                     {0, 0x1.9ce91cp+0f, 0},
                     {15, 0x1.9ce758p+4f, 0},
                     {29, 0x1.8318d6p+5f, 0},
                     {30, 0x1.8ffffp+5f, 0}}},
        CommandCase{
            "HfRollOffOnFull", 602, all(100.0f), {}, {{0, 98.387f, 5e-4f}, {30, 0x1.8ffffp+5f, 0}}},
        CommandCase{"LfRollOffKeepsWhatIsInside", 601, all(50.0f), all(50.0f), {}},
        CommandCase{"GainExpansion",
                    603,
                    padded({10.0f, 49.0f, 50.0f, 51.0f, 90.0f, 19.0f, 81.0f, 20.0f, 80.0f, 49.75f,
                            50.25f, 49.9f, 50.1f, 49.875f, 50.125f}),
                    padded({15.0f, 44.0f, 50.0f, 56.0f, 85.0f, 15.0f, 85.0f, 15.0f, 85.0f, 44.75f,
                            55.25f, 49.9f, 50.1f, 44.875f, 55.125f}),
                    {}},
        CommandCase{
            "GainReduction",
            604,
            padded({44.0f, 45.0f, 55.0f, 56.0f, 10.0f, 90.0f, 44.75f, 55.25f, 0.0f, 100.0f, 47.0f}),
            padded({49.0f, 50.0f, 50.0f, 51.0f, 15.0f, 85.0f, 49.75f, 50.25f, 5.0f, 95.0f, 50.0f}),
            {}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// A plain TEST may share the name, because the table's cases run under the suite name
// Table/CommandArithmetic.
TEST(CommandArithmetic, InvertAllTwiceGivesTheLevelsBack) {
    FakeEditorHost host;
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
    const Levels start = padded({0.0f, 12.34f, 49.99f, 50.0f, 50.01f, 87.6f, 100.0f, 33.3f});
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        testing::panelState(panel).levels[i].level = start[i];
    }
    for (int time = 0; time < 2; ++time) {
        panel.runMenuCommand(510);
    }
    // 100 - level rounds to single precision twice: back to within an ulp.
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_FLOAT_EQ(testing::panelState(panel).levels[i].level, start[i]) << "pair " << i;
    }
    // 50 is its own mirror and exact in single precision, so here no rounding is allowed for.
    EXPECT_EQ(testing::panelState(panel).levels[3].level, 50.0f);
}

// Whether runMenuCommand asks for publishWave and whether it takes the snapshot.
struct RequestCase {
    int32_t id;
    bool publishes;
    bool snapshot;
};

// Adds nothing to its base but gives these cases a suite name and a parameter type of their own.
class CommandRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CommandRequests, PublishForLevelAndStyleCommandsOnly) {
    const RequestCase& row = GetParam();
    FakeEditorHost host;
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        // Levels 10 to 40, so index 30 holds 40 before the command runs.
        testing::panelState(panel).levels[i].level = static_cast<float>(10 + i);
    }
    EXPECT_EQ(panel.runMenuCommand(row.id), row.publishes) << "id " << row.id;
    EXPECT_EQ(testing::panelState(panel).undoAvailable, row.snapshot ? 1 : 0) << "id " << row.id;
    if (row.snapshot) {
        // 40 is the level from before the command: ResetAll (500) would have left 50 there and
        // Reverse (511) 10. The snapshot must therefore be taken before the levels change.
        EXPECT_EQ(testing::panelState(panel).undoLevels[30], 40.0f) << "id " << row.id;
    }
}

// The two flags are independent. 499 publishes but must not take a snapshot, as it restores the
// one already held. 507, 705 and 999 take a snapshot although they return false, and the ids up to
// 100 do neither.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandRequests,
    ::testing::Values(RequestCase{0, false, false}, RequestCase{11, false, false},
                      RequestCase{59, false, false}, RequestCase{100, false, false},
                      RequestCase{12, false, false}, RequestCase{499, true, false},
                      RequestCase{500, true, true}, RequestCase{511, true, true},
                      RequestCase{604, true, true}, RequestCase{700, true, true},
                      RequestCase{704, true, true}, RequestCase{507, false, true},
                      RequestCase{999, false, true}, RequestCase{705, false, true}));

TEST(CommandRequests, DisplayStylesSetTheStyleAndAskForARepaint) {
    FakeEditorHost host;
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
    // Command 700 is style 1 and 704 is style 5. Each pass asks for a style different from the one
    // before, so a command that did nothing would fail.
    for (int32_t style = 5; style >= 1; --style) {
        host.calls.clear();
        panel.runMenuCommand(699 + style);
        EXPECT_EQ(testing::panelState(panel).displayStyle, style);
        EXPECT_EQ(host.requests(), std::vector<int32_t>{kEditorRequestRepaint});
    }
}

// After every level or style command the scratch file, the pin and the
// levels all hold the grid writer's text of the command's result.
class CommandPublish : public testing::ScratchDirectoryTest,
                       public ::testing::WithParamInterface<int32_t> {
  protected:
    FakeEditorHost host;
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
};

// Bars 1 to 4 stand 0.1 right of the even grid and bars 16 to 30 0.1 left.
float gridPosition(std::size_t i) {
    // Index 1 gives 8.1 instead of 8 and index 30 gives 94.9 instead of 95, the places of x =
    // -4.19 and x = 4.49.
    const float even = 5.0f + 3.0f * static_cast<float>(i);
    if (i >= 1 && i <= 4) {
        return even + 0.1f;
    }
    return i >= 16 ? even - 0.1f : even;
}

TEST_P(CommandPublish, LeavesTheWrittenTextEverywhere) {
    const int32_t id = GetParam();
    // Levels off the two-decimal steps, bars off the grid, and a snapshot
    // for the undo to restore.
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        testing::panelState(panel).levels[i] =
            LevelPair{2.0f + 3.0f * static_cast<float>(i), 7.777f + 2.9f * i};
        // Runs from 91.234 down to 16.234, unlike the levels, so that for 499 the result shows
        // which of the two sets was published.
        testing::panelState(panel).undoLevels[i] = 91.234f - 2.5f * i;
    }
    ASSERT_TRUE(panel.runMenuCommand(id));
    // A copy, taken before publishWave replaces the levels with the rounded ones that its text
    // gives.
    const HarmonicLevels result = testing::panelState(panel).levels;
    panel.publishWave();

    std::ostringstream written;
    streamWaveText(written, result);
    // The expected levels come from parsing the written text, so they carry the same rounding as
    // the panel's and can be compared exactly.
    HarmonicLevels reloaded{};
    parseWaveText(reloaded, written.str());
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), written.str()) << "id " << id;
    // One entry in the list also means that the pin was written once.
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{written.str()}) << "id " << id;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(testing::panelState(panel).levels[i].level, reloaded[i].level)
            << "id " << id << " pair " << i;
        EXPECT_EQ(testing::panelState(panel).levels[i].position, reloaded[i].position)
            << "id " << id << " pair " << i;
        EXPECT_NEAR(testing::panelState(panel).levels[i].position, gridPosition(i), 1e-4f)
            << "pair " << i;
        // Two decimals of y are a tenth of a level.
        const double tenths =
            static_cast<double>(testing::panelState(panel).levels[i].level) * 10.0;
        // For example, level 7.777 is y = 4.2223, written as 4.22, which reads back as 7.8 or 78
        // tenths. The tolerance covers single-precision error, multiplied by ten here.
        EXPECT_NEAR(tenths, std::round(tenths), 1e-3) << "id " << id << " pair " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandPublish,
                         ::testing::Values(499, 500, 501, 502, 503, 504, 505, 506, 510, 511, 601,
                                           602, 603, 604, 700, 701, 702, 703, 704));

}  // namespace
}  // namespace corvane
