// The nineteen built-in waves: their texts byte for byte, what choosing one
// from the Wave menu sends and loads, and what it leaves alone.
#include "panel/menus/preset_waves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "support/fake_menu_host.h"
#include "support/panel_access.h"
#include "support/recording_surface.h"
#include "support/scratch_directory.h"

namespace corvane {
namespace {

using testing::kEditButton;
using testing::kWaveButton;

// What a preset must be, with its text spelled out whole, so that the text put together by
// presetWaveText is checked against something not made by the same code.
struct ExpectedPreset {
    // The id the Wave menu returns. In this table it differs from loadId for Sine alone, which is
    // 11 here and 1 there.
    int32_t commandId;
    int32_t loadId;
    const char* name;
    // The presets share three spellings of the x values; this names the one that the text must
    // use.
    PresetXRow xRow;
    const char* text;
};

// The nineteen presets in menu order, each text written out in full from the
// list of presets (its x row and its y values).
const ExpectedPreset kExpected[] = {
    {11, 1, "Sine", PresetXRow::a,
     "(-4.5,2.50)(-4.2,0.0)(-3.9,0.0)(-3.6,0.0)(-3.3,0.0)(-3.0,0.0)(-2.7,0.0)(-2.4,0.0)"
     "(-2.1,0.0)(-1.8,0.0)(-1.5,0.0)(-1.2,0.0)(-0.9,0.0)(-0.6,0.0)(-0.3,0.0)(0.0,0.0)"
     "(0.3,0.0)(0.6,0.0)(0.9,0.0)(1.2,0.0)(1.5,0.0)(1.8,0.0)(2.1,0.0)(2.4,0.0)(2.7,0.0)"
     "(3.0,0.0)(3.3,0.0)(3.6,0.0)(3.9,0.0)(4.2,0.0)(4.5,0.0)"},
    {21, 21, "Saw 1", PresetXRow::b,
     "(-4.5,-3.35)(-4.19,-2.00)(-3.89,-1.33)(-3.59,-1.00)(-3.29,-0.80)(-3.0,-0.66)"
     "(-2.7,-0.57)(-2.4,-0.50)(-2.1,-0.44)(-1.8,-0.40)(-1.5,-0.36)(-1.2,-0.33)"
     "(-0.9,-0.30)(-0.6,-0.28)(-0.3,-0.26)(0.0,-0.25)(0.29,-0.23)(0.59,-0.22)"
     "(0.89,-0.21)(1.19,-0.20)(1.49,-0.19)(1.79,-0.18)(2.09,-0.17)(2.39,-0.16)"
     "(2.69,-0.16)(2.99,-0.15)(3.29,-0.14)(3.59,-0.14)(3.89,-0.13)(4.19,-0.13)"
     "(4.49,-0.12)"},
    {22, 22, "Saw 2", PresetXRow::c,
     "(-4.5,-3.35)(-4.19,-3.28)(-3.89,-2.04)(-3.59,-1.34)(-3.29,-1.02)(-3,-0.74)"
     "(-2.7,-0.59)(-2.4,-0.49)(-2.1,-0.39)(-1.8,-0.29)(-1.5,-0.22)(-1.2,-0.17)"
     "(-0.9,-0.17)(-0.6,-0.12)(-0.3,-0.12)(0,0)(0.29,0)(0.59,0)(0.89,0)(1.19,0)(1.49,0)"
     "(1.79,0)(2.09,0)(2.39,0)(2.69,0)(2.99,0)(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)"},
    {23, 23, "Saw 3", PresetXRow::c,
     "(-4.5,-3.35)(-4.19,-2.1)(-3.89,-1.74)(-3.59,-1.34)(-3.29,-1.04)(-3,-0.84)"
     "(-2.7,-0.69)(-2.4,-0.57)(-2.1,-0.44)(-1.8,-0.34)(-1.5,-0.22)(-1.2,-0.17)"
     "(-0.9,-0.09)(-0.6,-0.09)(-0.3,-0.04)(0,-0.04)(0.29,-0.04)(0.59,-0.04)(0.89,-0.04)"
     "(1.19,-0.04)(1.49,0)(1.79,0)(2.09,0)(2.39,0)(2.69,0)(2.99,0)(3.29,0)(3.59,0)"
     "(3.89,0)(4.19,0)(4.49,0)"},
    {31, 31, "Ramp 1", PresetXRow::b,
     "(-4.5,3.35)(-4.19,2.00)(-3.89,1.33)(-3.59,1.00)(-3.29,0.80)(-3.0,0.66)(-2.7,0.57)"
     "(-2.4,0.50)(-2.1,0.44)(-1.8,0.40)(-1.5,0.36)(-1.2,0.33)(-0.9,0.30)(-0.6,0.28)"
     "(-0.3,0.26)(0.0,0.25)(0.29,0.23)(0.59,0.22)(0.89,0.21)(1.19,0.20)(1.49,0.19)"
     "(1.79,0.18)(2.09,0.17)(2.39,0.16)(2.69,0.16)(2.99,0.15)(3.29,0.14)(3.59,0.14)"
     "(3.89,0.13)(4.19,0.13)(4.49,0.12)"},
    {32, 32, "Ramp 2", PresetXRow::c,
     "(-4.5,3.35)(-4.19,3.28)(-3.89,2.05)(-3.59,1.36)(-3.29,1.02)(-3,0.75)(-2.7,0.61)"
     "(-2.4,0.51)(-2.1,0.41)(-1.8,0.3)(-1.5,0.23)(-1.2,0.17)(-0.9,0.17)(-0.6,0.13)"
     "(-0.3,0.13)(0,0)(0.29,0)(0.59,0)(0.89,0)(1.19,0)(1.49,0)(1.79,0)(2.09,0)(2.39,0)"
     "(2.69,0)(2.99,0)(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)"},
    {33, 33, "Ramp 3", PresetXRow::c,
     "(-4.5,3.35)(-4.19,2.12)(-3.89,1.74)(-3.59,1.36)(-3.29,1.06)(-3,0.85)(-2.7,0.71)"
     "(-2.4,0.58)(-2.1,0.44)(-1.8,0.34)(-1.5,0.23)(-1.2,0.17)(-0.9,0.1)(-0.6,0.1)"
     "(-0.3,0.06)(0,0.06)(0.29,0.06)(0.59,0.06)(0.89,0.06)(1.19,0.06)(1.49,0)(1.79,0)"
     "(2.09,0)(2.39,0)(2.69,0)(2.99,0)(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)"},
    {41, 41, "Square", PresetXRow::c,
     "(-4.5,3.35)(-4.19,0)(-3.89,1.33)(-3.59,0)(-3.29,0.80)(-3,0.0)(-2.7,0.57)(-2.4,0.0)"
     "(-2.1,0.44)(-1.8,0.0)(-1.5,0.36)(-1.2,0.0)(-0.9,0.30)(-0.6,0.0)(-0.3,0.26)(0,0)"
     "(0.29,0.0)(0.59,0.25)(0.89,0.0)(1.19,0.22)(1.49,0.0)(1.79,0.20)(2.09,0.0)"
     "(2.39,0.18)(2.69,0.0)(2.99,0.16)(3.29,0.0)(3.59,0.15)(3.89,0.0)(4.19,0.14)"
     "(4.49,0.0)"},
    {42, 42, "Pulse", PresetXRow::c,
     "(-4.5,2.00)(-4.19,0)(-3.89,-3.25)(-3.59,0)(-3.29,2.84)(-3,0)(-2.7,-2.32)(-2.4,0)"
     "(-2.1,1.36)(-1.8,0)(-1.5,-0.65)(-1.2,0)(-0.9,0.27)(-0.6,0)(-0.3,-0.13)(0,0)"
     "(0.29,0)(0.59,0)(0.89,0)(1.19,0)(1.49,0)(1.79,0)(2.09,0)(2.39,0)(2.69,0)(2.99,0)"
     "(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)"},
    {50, 50, "Digital 1", PresetXRow::c,
     "(-4.5,3.35)(-4.19,2.1)(-3.89,1.77)(-3.59,-1.51)(-3.29,-0.52)(-3,-1.1)(-2.7,0.28)"
     "(-2.4,0.7)(-2.1,1.6)(-1.8,-1.27)(-1.5,-1.27)(-1.2,-0.27)(-0.9,-0.69)(-0.6,1.52)"
     "(-0.3,0.85)(0,-0.12)(0.29,-0.37)(0.59,-0.61)(0.89,-0.95)(1.19,-1.03)(1.49,-0.7)"
     "(1.79,-0.12)(2.09,0.37)(2.39,0.45)(2.69,0.37)(2.99,0.12)(3.29,0)(3.59,0)(3.89,0)"
     "(4.19,0)(4.49,0)"},
    {51, 51, "Digital 2", PresetXRow::c,
     "(-4.5,3.35)(-4.19,-2.43)(-3.89,-1.85)(-3.59,1.52)(-3.29,1.44)(-3,-0.86)"
     "(-2.7,-0.37)(-2.4,0.7)(-2.1,0.7)(-1.8,-1.52)(-1.5,-2.6)(-1.2,0.37)(-0.9,-0.2)"
     "(-0.6,-0.12)(-0.3,-0.12)(0,0.2)(0.29,-0.12)(0.59,0.12)(0.89,-0.12)(1.19,-0.12)"
     "(1.49,0.12)(1.79,-0.12)(2.09,0.37)(2.39,0.45)(2.69,0.37)(2.99,0.12)(3.29,0.2)"
     "(3.59,0.12)(3.89,0.12)(4.19,0.2)(4.49,-0.12)"},
    {52, 52, "Digital 3", PresetXRow::c,
     "(-4.5,3.35)(-4.19,1.61)(-3.89,-1.27)(-3.59,0.85)(-3.29,0.53)(-3,-0.27)(-2.7,0.85)"
     "(-2.4,-0.27)(-2.1,0.53)(-1.8,-0.19)(-1.5,0.53)(-1.2,-0.27)(-0.9,0.27)(-0.6,0.53)"
     "(-0.3,0.6)(0,0.6)(0.29,0.6)(0.59,0.53)(0.89,0.53)(1.19,0.2)(1.49,0.12)(1.79,0.12)"
     "(2.09,0.04)(2.39,0.04)(2.69,0.04)(2.99,0.2)(3.29,0.37)(3.59,0)(3.89,0.32)(4.19,0)"
     "(4.49,0)"},
    {53, 53, "Digital 4", PresetXRow::c,
     "(-4.5,3.35)(-4.19,2.68)(-3.89,1.94)(-3.59,1.19)(-3.29,0.53)(-3,2.1)(-2.7,0.85)"
     "(-2.4,1.94)(-2.1,-1.27)(-1.8,2.02)(-1.5,0.53)(-1.2,-0.27)(-0.9,-1.84)(-0.6,0.53)"
     "(-0.3,1.61)(0,-1.19)(0.29,-1.02)(0.59,0.53)(0.89,1.93)(1.19,1.6)(1.49,-1.6)"
     "(1.79,1.45)(2.09,-1.29)(2.39,-1.12)(2.69,0.95)(2.99,0.2)(3.29,-0.64)(3.59,-0.19)"
     "(3.89,0.32)(4.19,0.04)(4.49,0)"},
    {54, 54, "Digital 5", PresetXRow::c,
     "(-4.5,-3.01)(-4.19,2.68)(-3.89,0)(-3.59,1.19)(-3.29,0)(-3,2.1)(-2.7,0)(-2.4,1.94)"
     "(-2.1,0)(-1.8,2.02)(-1.5,0)(-1.2,-0.27)(-0.9,0)(-0.6,0.53)(-0.3,0)(0,-1.19)"
     "(0.29,0)(0.59,0.53)(0.89,0)(1.19,1.6)(1.49,0)(1.79,1.45)(2.09,0)(2.39,-1.12)"
     "(2.69,0)(2.99,0.2)(3.29,0)(3.59,-0.19)(3.89,0)(4.19,0.04)(4.49,0)"},
    {55, 55, "Digital 6", PresetXRow::c,
     "(-4.5,2.35)(-4.19,0.2)(-3.89,0)(-3.59,0.45)(-3.29,0)(-3,2.1)(-2.7,0.45)"
     "(-2.4,-2.93)(-2.1,0.28)(-1.8,0.12)(-1.5,-0.04)(-1.2,-0.04)(-0.9,0)(-0.6,0.53)"
     "(-0.3,0)(0,0.04)(0.29,-0.85)(0.59,-0.2)(0.89,0)(1.19,0.04)(1.49,-0.12)(1.79,0.2)"
     "(2.09,0.2)(2.39,0.2)(2.69,0)(2.99,0.04)(3.29,0.12)(3.59,0.12)(3.89,0.12)"
     "(4.19,0.15)(4.49,0)"},
    {56, 56, "Digital 7", PresetXRow::c,
     "(-4.5,3.35)(-4.19,-0.19)(-3.89,-1.84)(-3.59,1.52)(-3.29,1.44)(-3,-0.84)"
     "(-2.7,-0.37)(-2.4,-0.37)(-2.1,0.7)(-1.8,1.19)(-1.5,0.95)(-1.2,0.37)(-0.9,0.12)"
     "(-0.6,-0.12)(-0.3,-0.12)(0,0)(0.29,0)(0.59,0)(0.89,0)(1.19,0)(1.49,0)(1.79,0)"
     "(2.09,0)(2.39,0)(2.69,0.2)(2.99,0.2)(3.29,0.2)(3.59,0)(3.89,0)(4.19,0)(4.49,0.61)"},
    {57, 57, "Digital 8", PresetXRow::c,
     "(-4.5,3.35)(-4.19,-1.44)(-3.89,0)(-3.59,0)(-3.29,-0.04)(-3,0)(-2.7,0)(-2.4,1.85)"
     "(-2.1,0)(-1.8,0)(-1.5,0)(-1.2,0)(-0.9,0.95)(-0.6,0.12)(-0.3,0.12)(0,0)(0.29,0)"
     "(0.59,0)(0.89,0)(1.19,0)(1.49,0)(1.79,0)(2.09,0)(2.39,0)(2.69,0)(2.99,0)(3.29,0)"
     "(3.59,0)(3.89,0)(4.19,0)(4.49,0)"},
    {58, 58, "Digital 9", PresetXRow::c,
     "(-4.5,3.35)(-4.19,3.35)(-3.89,-0.04)(-3.59,0.53)(-3.29,0)(-3,-0.95)(-2.7,0)"
     "(-2.4,1.29)(-2.1,0)(-1.8,0.37)(-1.5,0)(-1.2,-1.75)(-0.9,0)(-0.6,0.12)(-0.3,0)"
     "(0,-0.52)(0.29,0.53)(0.59,0)(0.89,0.7)(1.19,0.78)(1.49,1.11)(1.79,1.77)(2.09,1.11)"
     "(2.39,0.86)(2.69,0)(2.99,-0.78)(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)"},
    {59, 59, "Digital 10", PresetXRow::c,
     "(-4.5,3.35)(-4.19,2.6)(-3.89,0.86)(-3.59,-0.04)(-3.29,-0.04)(-3,-0.04)(-2.7,0.04)"
     "(-2.4,1.52)(-2.1,0.78)(-1.8,0.12)(-1.5,1.03)(-1.2,-1.44)(-0.9,-2.35)(-0.6,-0.44)"
     "(-0.3,1.19)(0,0.28)(0.29,1.94)(0.59,0.86)(0.89,-0.12)(1.19,1.19)(1.49,0.85)"
     "(1.79,0)(2.09,0.86)(2.39,0.28)(2.69,-0.04)(2.99,0.12)(3.29,-0.04)(3.59,-0.04)"
     "(3.89,-0.04)(4.19,0)(4.49,0)"},

};

// Relies on Sine staying the first row of the table.
const char* const kSine = kExpected[0].text;

// Both halves stay as text, because the spelling counts: rows a and b write -3.0 where row c
// writes -3, and as numbers the two would look equal.
struct Pair {
    std::string x;
    std::string y;
};

// The text's pairs, or an empty list when anything but 31 back-to-back
// "(x,y)" pairs is found.
std::vector<Pair> pairsOf(const std::string& text) {
    std::vector<Pair> pairs;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = text.find(',', at);
        const std::size_t close = text.find(')', at);
        // Rejects a pair that does not start at once, lacks a comma or a closing bracket, or has
        // its comma or another opening bracket in the wrong place. In "(1)(2,3)" the first comma
        // is at 5, beyond the bracket at 2, so the text is refused. When no further opening
        // bracket exists, find returns npos, which is never below close, so the last pair passes.
        if (text[at] != '(' || comma == std::string::npos || close == std::string::npos ||
            comma > close || text.find('(', at + 1) < close) {
            return {};
        }
        // For "(-4.5,2.50)" at is 0, comma 5 and close 10, which gives "-4.5" and "2.50". Whether
        // the halves are numbers is not checked here.
        pairs.push_back(
            Pair{text.substr(at + 1, comma - at - 1), text.substr(comma + 1, close - comma - 1)});
        // The next pair has to begin right here, so a space between pairs or a line end after the
        // last one fails the check on the next pass.
        at = close + 1;
    }
    // An empty text skips the loop and also ends as an empty list, since 0 is not 31.
    return pairs.size() == kHarmonicCount ? pairs : std::vector<Pair>{};
}

// Looks up a preset for tests that need a reference. An unknown id fails the test but still
// returns the first wave, so that the caller does not go through a null pointer; ASSERT cannot be
// used because the function returns a value.
const PresetWave& preset(int32_t commandId) {
    const PresetWave* found = findPresetByCommand(commandId);
    EXPECT_NE(found, nullptr) << commandId;
    return found != nullptr ? *found : presetWaves[0];
}

TEST(PresetTable, NineteenWavesInMenuOrder) {
    // Fatal, because the loop runs over presetWaves and would read past kExpected if there were
    // more waves than rows.
    ASSERT_EQ(presetWaves.size(), std::size(kExpected));
    for (std::size_t row = 0; row < presetWaves.size(); ++row) {
        EXPECT_EQ(presetWaves[row].commandId, kExpected[row].commandId) << row;
        EXPECT_EQ(presetWaves[row].loadId, kExpected[row].loadId) << row;
        EXPECT_STREQ(presetWaves[row].name, kExpected[row].name) << row;
        EXPECT_EQ(presetWaves[row].xRow, kExpected[row].xRow) << kExpected[row].name;
    }
    // The two kinds of id must not be mixed up: 11 is Sine's command but no load id, and 1 is its
    // load id but no command.
    EXPECT_EQ(findPresetByLoadId(11), nullptr);
    EXPECT_EQ(findPresetByCommand(1), nullptr);
}

TEST(PresetTable, TextsByteForByte) {
    for (const ExpectedPreset& expected : kExpected) {
        const PresetWave* found = findPresetByCommand(expected.commandId);
        ASSERT_NE(found, nullptr) << expected.name;
        EXPECT_EQ(presetWaveText(*found), expected.text) << expected.name;
    }
    // 31 pairs with three signs each make 93 characters, the x values 108 and the y values 94,
    // together 295.
    EXPECT_EQ(std::string(kSine).size(), 295u);
    // Ties the preset to the text that open writes to an empty pin; changing one without the other
    // would give two different Sines.
    EXPECT_EQ(presetWaveText(preset(11)), defaultWaveText);
}

// Every text: 31 pairs with nothing between or after them, x from the row
// its preset names, and the levels the y values give.
TEST(PresetTable, EveryTextIsThirtyOneWellFormedPairs) {
    // The x values of each row as Sine (a), Saw 1 (b) and Square (c) carry them.
    auto xRowOf = [](PresetXRow row) {
        // One preset stands for each row: command 11 for a, 21 for b and 41 for c. A fourth row
        // would fall through to 41 and needs its own case.
        const int32_t firstOfRow = row == PresetXRow::a ? 11 : row == PresetXRow::b ? 21 : 41;
        for (const ExpectedPreset& expected : kExpected) {
            if (expected.commandId == firstOfRow) {
                return pairsOf(expected.text);
            }
        }
        // Spells out the type because all returns of the lambda must agree on it. The size check
        // below turns this empty list into a failure.
        return std::vector<Pair>{};
    };
    for (const ExpectedPreset& expected : kExpected) {
        const std::vector<Pair> pairs = pairsOf(expected.text);
        const std::vector<Pair> xRow = xRowOf(expected.xRow);
        // pairsOf gives an empty list for a malformed text, and indexing that below would be
        // undefined, so the test has to stop here.
        ASSERT_EQ(pairs.size(), kHarmonicCount) << expected.name;
        ASSERT_EQ(xRow.size(), kHarmonicCount) << expected.name;
        // Starts at zero. No y in the table reaches 5, which is what level 0 would need, so a pair
        // the parser skipped shows up.
        HarmonicLevels levels{};
        parseWaveText(levels, presetWaveText(preset(expected.commandId)));
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            // Compared as strings, so 3 in place of 3.0 counts as an error.
            EXPECT_EQ(pairs[i].x, xRow[i].x) << expected.name << " pair " << i;
            const double y = std::strtod(pairs[i].y.c_str(), nullptr);
            // Worked out again in double precision, independently of the parser: y = 3.35 gives
            // 16.5 and y = -3.35 gives 83.5. The tolerance is for the parser's single-precision
            // result.
            EXPECT_NEAR(levels[i].level, (5.0 - y) * 10.0, 1e-4) << expected.name << " pair " << i;
        }
    }
}

// Opens the panel and fills it with a wave and a snapshot of known values, so that a test can tell
// what choosing a preset replaced and what it left.
class PresetChoice : public testing::ScratchDirectoryTest,
                     public ::testing::WithParamInterface<PresetWave> {
  protected:
    void SetUp() override {
        // This override hides the base's set-up, so it has to call it, and it does so before the
        // panel opens.
        ScratchDirectoryTest::SetUp();
        rig.panel.open(true);
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            // Set after open, so that opening cannot overwrite it. The positions 1, 3, 5 and so on
            // never meet the grid 5 + 3i at the same index, so a preset that was not loaded is
            // noticed.
            testing::panelState(rig.panel).levels[i] = LevelPair{1.0f + 2.0f * i, 70.0f - i};
            testing::panelState(rig.panel).undoLevels[i] = 33.0f + i;
        }
        // Forgets what opening the panel asked for; the tests count from the click on.
        rig.host.calls.clear();
    }

    testing::MenuRig rig;
};

TEST_P(PresetChoice, SendsTheTextAndLoadsIt) {
    const PresetWave& row = GetParam();
    const std::string text = presetWaveText(row);
    // Runs inside the host's handling of the new text. With publishing at 0 an echo would be
    // parsed, whereas during publishWave's own kind of write, with the flag at 1, the panel
    // ignores it.
    rig.host.duringSetPinText = [this] { EXPECT_EQ(testing::panelState(rig.panel).publishing, 0); };

    rig.click(kWaveButton, row.commandId);

    // Exactly one text reaches the pin, the preset's own bytes rather than a rewritten form of
    // them.
    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{text}) << row.name;
    // This host does not echo, and the repaint comes with the echo, so none is due here although
    // the levels have already changed.
    EXPECT_EQ(rig.host.count(kEditorRequestRepaint), 0) << row.name;
    HarmonicLevels expected{};
    // Uses the parser the panel is held to, which makes exact comparison possible below.
    parseWaveText(expected, text);
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(testing::panelState(rig.panel).levels[i].position, expected[i].position)
            << row.name << " " << i;
        EXPECT_EQ(testing::panelState(rig.panel).levels[i].level, expected[i].level)
            << row.name << " " << i;
        // Still the values from SetUp: choosing a preset takes no snapshot, unlike the level
        // commands of the Edit menu. Small whole numbers are exact in single precision.
        EXPECT_EQ(testing::panelState(rig.panel).undoLevels[i], 33.0f + i) << row.name;
    }
    EXPECT_STREQ(testing::panelState(rig.panel).presetName, row.name);
    EXPECT_EQ(testing::panelState(rig.panel).undoAvailable, 0) << row.name;
    // A menu command's publishWave writes this file; choosing a preset must not.
    EXPECT_FALSE(exists("CorvaneTemp.qul")) << row.name;
}

INSTANTIATE_TEST_SUITE_P(All, PresetChoice, ::testing::ValuesIn(presetWaves),
                         [](const ::testing::TestParamInfo<PresetWave>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // gtest accepts letters, digits and underscores in a parameter's
                                 // name, so "Digital 10" has to become Digital_10. The results
                                 // must also stay distinct.
                                 c = c == ' ' ? '_' : c;
                             }
                             return name;
                         });

// Reuses the set-up for tests that pick their own preset. They are TEST_F cases without a
// parameter, so neither they nor SetUp may call GetParam.
class PresetWaves : public PresetChoice {};

TEST_F(PresetWaves, SinePutsTheFundamentalAtAQuarterOnTheEvenGrid) {
    rig.click(kWaveButton, 11);
    // The first pair is 11 characters long. at(0) throws if no text was sent, which fails the test
    // instead of reading beyond the list.
    EXPECT_EQ(rig.host.textsSet().at(0).substr(0, 11), "(-4.5,2.50)");
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        // y = 2.50 gives (5 - 2.5) * 10 = 25, and the zeros of the other pairs give exactly 50.
        EXPECT_EQ(testing::panelState(rig.panel).levels[i].level, i == 0 ? 25.0f : 50.0f) << i;
        EXPECT_NEAR(testing::panelState(rig.panel).levels[i].position, 5.0f + 3.0f * i, 5e-6f) << i;
    }
    EXPECT_STREQ(testing::panelState(rig.panel).presetName, "Sine");
}

TEST_F(PresetWaves, SawOneStandsOnTheGridWritersPlaces) {
    rig.click(kWaveButton, 21);
    // Row b has x = -4.19 here, so the bar stands at (-4.19 + 5) * 10 = 8.1, not at Sine's 8.
    EXPECT_NEAR(testing::panelState(rig.panel).levels[1].position, 8.1f, 1e-5f);
    // x = 4.49 gives 94.9, again 0.1 off the even grid.
    EXPECT_NEAR(testing::panelState(rig.panel).levels[30].position, 94.9f, 1e-5f);
    // A negative y lies above 50: (5 + 3.35) * 10 = 83.5.
    EXPECT_NEAR(testing::panelState(rig.panel).levels[0].level, 83.5f, 1e-5f);
}

TEST_F(PresetWaves, SquareHasItsHarmonicsWhereTheTableSays) {
    rig.click(kWaveButton, 41);
    std::vector<std::size_t> sounding;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        // A y of zero parses to exactly 50, whether written 0 or 0.0, so no tolerance is needed to
        // find the silent bars.
        if (testing::panelState(rig.panel).levels[i].level != 50.0f) {
            sounding.push_back(i);
        }
    }
    // The pattern shifts in the middle: even indexes sound up to 14, then 15 and 16 are both
    // silent, and from 17 to 29 it is the odd ones.
    const std::vector<std::size_t> expected{0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29};
    EXPECT_EQ(sounding, expected);
}

TEST_F(PresetWaves, TheNameIsShownAtTheBottom) {
    rig.click(kWaveButton, 59);
    testing::RecordingSurface surface;
    rig.panel.paint(surface, rig.view);
    bool shown = false;
    for (const std::string& line : surface.log) {
        // The bars on both sides make this match the whole name; without them a longer text that
        // merely contains it would pass. Earlier hits are kept by the or.
        shown = shown || line.find("|Digital 10|") != std::string::npos;
    }
    EXPECT_TRUE(shown);
}

TEST_F(PresetWaves, TheSamePresetTwiceSendsTheSameTextTwice) {
    rig.click(kWaveButton, 33);
    // A copy, since the second click writes the levels again.
    const HarmonicLevels first = testing::panelState(rig.panel).levels;
    rig.click(kWaveButton, 33);
    const std::vector<std::string> texts = rig.host.textsSet();
    // Two entries are required: the panel must not skip a send because the pin already holds that
    // text.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], texts[1]);
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(testing::panelState(rig.panel).levels[i].level, first[i].level);
        EXPECT_EQ(testing::panelState(rig.panel).levels[i].position, first[i].position);
    }
}

TEST_F(PresetWaves, LeaveUndoGrayedAndTheScratchFileAlone) {
    // Written after SetUp has opened the panel, so that from here on the click alone could change
    // it.
    writeBytes("CorvaneTemp.qul", "(1,2)");
    rig.click(kWaveButton, 55);
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), "(1,2)");
    // Opens the Edit menu and chooses 0, which is no command, just to have the menu built and
    // recorded.
    rig.click(kEditButton, 0);
    // Undo is the first item, and its flags must be the grayed bit and nothing else: with no
    // snapshot taken there is nothing to go back to.
    EXPECT_EQ(rig.lastMenu().front().flags, 0x0001u);
}

TEST_F(PresetWaves, AnEchoFromTheHostParsesTheSameText) {
    // Makes the host report the new text back during the send, which leads to a second parse of
    // the same text.
    rig.host.echoPinChange = true;
    rig.click(kWaveButton, 42);
    HarmonicLevels expected{};
    parseWaveText(expected, presetWaveText(preset(42)));
    // The one repaint comes from the echo; without an echo the same click asks for none.
    EXPECT_EQ(rig.host.count(kEditorRequestRepaint), 1);
    // Pulse has y = -3.25 at index 2, so the level is 82.5, where SetUp had put 68.
    EXPECT_EQ(testing::panelState(rig.panel).levels[2].level, expected[2].level);
}

TEST_F(PresetWaves, LoadIdsAreNotCommandIds) {
    // loadPreset takes load ids, so 1 is Sine.
    rig.panel.loadPreset(1);
    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{kSine});
    rig.panel.loadPreset(11);
    // 11 is no load id: nothing more is sent, the count stays at one and the name remains that of
    // the last wave loaded.
    EXPECT_EQ(rig.host.textsSet().size(), 1u);
    EXPECT_STREQ(testing::panelState(rig.panel).presetName, "Sine");
}

}  // namespace
}  // namespace corvane
