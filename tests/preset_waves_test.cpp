// The nineteen built-in waves: their texts byte for byte, what choosing one
// from the Wave menu sends and loads, and what it leaves alone.
#include "panel/menus/preset_waves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fake_menu_host.h"
#include "support/recording_surface.h"
#include "support/scratch_directory.h"

namespace corvane {
namespace {

using testing::kEditButton;
using testing::kWaveButton;

// Checks the preset wave table in two stages, first the table and its texts alone, then a panel
// driven through a menu rig. The table tests compare texts with the literals below and split them
// into pairs, so a changed character or a wrong x row shows up. The panel tests click a Wave menu
// command, then compare the text the host received and the levels the panel holds with what
// parseWaveText makes of the same text. They rely on SetUp having opened the panel, seeded its
// levels and emptied the host's call list.
const char kSine[] =
    "(-4.5,2.50)(-4.2,0.0)(-3.9,0.0)(-3.6,0.0)(-3.3,0.0)(-3.0,0.0)(-2.7,0.0)(-2.4,0.0)"
    "(-2.1,0.0)(-1.8,0.0)(-1.5,0.0)(-1.2,0.0)(-0.9,0.0)(-0.6,0.0)(-0.3,0.0)(0.0,0.0)"
    "(0.3,0.0)(0.6,0.0)(0.9,0.0)(1.2,0.0)(1.5,0.0)(1.8,0.0)(2.1,0.0)(2.4,0.0)(2.7,0.0)"
    "(3.0,0.0)(3.3,0.0)(3.6,0.0)(3.9,0.0)(4.2,0.0)(4.5,0.0)";
// The x values here run -4.5, -4.19, -3.89 rather than in even steps of 0.3, so this text also
// serves as the reference for the second x row.
const char kSaw1[] =
    "(-4.5,-3.35)(-4.19,-2.00)(-3.89,-1.33)(-3.59,-1.00)(-3.29,-0.80)(-3.0,-0.66)"
    "(-2.7,-0.57)(-2.4,-0.50)(-2.1,-0.44)(-1.8,-0.40)(-1.5,-0.36)(-1.2,-0.33)(-0.9,-0.30)"
    "(-0.6,-0.28)(-0.3,-0.26)(0.0,-0.25)(0.29,-0.23)(0.59,-0.22)(0.89,-0.21)(1.19,-0.20)"
    "(1.49,-0.19)(1.79,-0.18)(2.09,-0.17)(2.39,-0.16)(2.69,-0.16)(2.99,-0.15)(3.29,-0.14)"
    "(3.59,-0.14)(3.89,-0.13)(4.19,-0.13)(4.49,-0.12)";
// Nonzero levels sit at even indices up to 14 and at odd ones from 17, because entries 15 and 16
// are both zero.
const char kSquare[] =
    "(-4.5,3.35)(-4.19,0)(-3.89,1.33)(-3.59,0)(-3.29,0.80)(-3,0.0)(-2.7,0.57)(-2.4,0.0)"
    "(-2.1,0.44)(-1.8,0.0)(-1.5,0.36)(-1.2,0.0)(-0.9,0.30)(-0.6,0.0)(-0.3,0.26)(0,0)"
    "(0.29,0.0)(0.59,0.25)(0.89,0.0)(1.19,0.22)(1.49,0.0)(1.79,0.20)(2.09,0.0)(2.39,0.18)"
    "(2.69,0.0)(2.99,0.16)(3.29,0.0)(3.59,0.15)(3.89,0.0)(4.19,0.14)(4.49,0.0)";
const char kDigital10[] =
    "(-4.5,3.35)(-4.19,2.6)(-3.89,0.86)(-3.59,-0.04)(-3.29,-0.04)(-3,-0.04)(-2.7,0.04)"
    "(-2.4,1.52)(-2.1,0.78)(-1.8,0.12)(-1.5,1.03)(-1.2,-1.44)(-0.9,-2.35)(-0.6,-0.44)"
    "(-0.3,1.19)(0,0.28)(0.29,1.94)(0.59,0.86)(0.89,-0.12)(1.19,1.19)(1.49,0.85)(1.79,0)"
    "(2.09,0.86)(2.39,0.28)(2.69,-0.04)(2.99,0.12)(3.29,-0.04)(3.59,-0.04)(3.89,-0.04)"
    "(4.19,0)(4.49,0)";

// Both halves stay text because the x rows are compared by spelling: "-3" and "-3.0" are the same
// number but belong to different rows.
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
        // A comma beyond the closing bracket belongs to a later pair, and an opening bracket
        // before it means nesting. After the last pair the search for '(' gives npos, which is
        // larger than close, so the last pair passes.
        if (text[at] != '(' || comma == std::string::npos || close == std::string::npos ||
            comma > close || text.find('(', at + 1) < close) {
            return {};
        }
        // For "(-4.5,2.50)" at 0 the comma is at 5 and the bracket at 10, giving "-4.5" and
        // "2.50"; the next pair must start at 11.
        pairs.push_back(
            Pair{text.substr(at + 1, comma - at - 1), text.substr(comma + 1, close - comma - 1)});
        at = close + 1;
    }
    return pairs.size() == kHarmonicCount ? pairs : std::vector<Pair>{};
}

const PresetWave& preset(int32_t commandId) {
    const PresetWave* found = findPresetByCommand(commandId);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. The
    // fallback to row 0 keeps the returned reference valid after a failed lookup.
    EXPECT_NE(found, nullptr) << commandId;
    return found != nullptr ? *found : presetWaves[0];
}

TEST(PresetTable, NineteenWavesInMenuOrder) {
    const int32_t commandIds[] = {11, 21, 22, 23, 31, 32, 33, 41, 42, 50,
                                  51, 52, 53, 54, 55, 56, 57, 58, 59};
    const char* names[] = {"Sine",      "Saw 1",     "Saw 2",     "Saw 3",     "Ramp 1",
                           "Ramp 2",    "Ramp 3",    "Square",    "Pulse",     "Digital 1",
                           "Digital 2", "Digital 3", "Digital 4", "Digital 5", "Digital 6",
                           "Digital 7", "Digital 8", "Digital 9", "Digital 10"};
    ASSERT_EQ(presetWaves.size(), 19u);
    for (std::size_t row = 0; row < presetWaves.size(); ++row) {
        EXPECT_EQ(presetWaves[row].commandId, commandIds[row]);
        // Only the first row has two different ids: command 11 loads as 1. The two lookups after
        // the loop check that neither id is accepted in the other's place.
        EXPECT_EQ(presetWaves[row].loadId, row == 0 ? 1 : commandIds[row]);
        EXPECT_STREQ(presetWaves[row].name, names[row]);
    }
    EXPECT_EQ(findPresetByLoadId(11), nullptr);
    EXPECT_EQ(findPresetByCommand(1), nullptr);
}

TEST(PresetTable, TextsByteForByte) {
    EXPECT_EQ(presetWaveText(preset(11)), kSine);
    EXPECT_EQ(presetWaveText(preset(11)).size(), 295u);
    EXPECT_EQ(presetWaveText(preset(11)), defaultWaveText);
    EXPECT_EQ(presetWaveText(preset(21)), kSaw1);
    EXPECT_EQ(presetWaveText(preset(41)), kSquare);
    EXPECT_EQ(presetWaveText(preset(59)), kDigital10);
}

// Every text: 31 pairs with nothing between or after them, x from one of
// the three rows, and levels parsed from the y values.
TEST(PresetTable, EveryTextIsThirtyOneWellFormedPairs) {
    const std::vector<Pair> sine = pairsOf(kSine);
    const std::vector<Pair> saw = pairsOf(kSaw1);
    const std::vector<Pair> square = pairsOf(kSquare);
    // The rows are indexed up to 30 below, so an empty result from pairsOf has to stop the test
    // here.
    ASSERT_FALSE(sine.empty() || saw.empty() || square.empty());
    for (const PresetWave& row : presetWaves) {
        const std::string text = presetWaveText(row);
        const std::vector<Pair> pairs = pairsOf(text);
        ASSERT_EQ(pairs.size(), kHarmonicCount) << row.name;
        EXPECT_EQ(text.back(), ')') << row.name;
        const std::vector<Pair>& xRow = row.xRow == PresetXRow::a   ? sine
                                        : row.xRow == PresetXRow::b ? saw
                                                                    : square;
        HarmonicLevels levels{};
        parseWaveText(levels, text);
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            EXPECT_EQ(pairs[i].x, xRow[i].x) << row.name << " pair " << i;
            const double y = std::strtod(pairs[i].y.c_str(), nullptr);
            // A y of 2.50 gives level 25 and a y of -3.35 gives 83.5, so a larger y means a
            // smaller level. The tolerance covers rounding in the parsed value.
            EXPECT_NEAR(levels[i].level, (5.0 - y) * 10.0, 1e-4) << row.name << " pair " << i;
        }
    }
}

class PresetChoice : public testing::ScratchDirectoryTest,
                     public ::testing::WithParamInterface<PresetWave> {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        rig.panel.open(true);
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            // Recognisable starting values: the pairs run from (1, 70) to (61, 40) and the undo
            // levels from 33 to 63, so a test can tell a loaded value from an untouched one.
            rig.panel.levels[i] = LevelPair{1.0f + 2.0f * i, 70.0f - i};
            rig.panel.undoLevels[i] = 33.0f + i;
        }
        // Drops whatever opening the panel recorded, so the counts and texts in the tests come
        // from the click alone.
        rig.host.calls.clear();
    }

    testing::MenuRig rig;
};

TEST_P(PresetChoice, SendsTheTextAndLoadsIt) {
    const PresetWave& row = GetParam();
    const std::string text = presetWaveText(row);
    // Runs while the host is receiving the text, the one moment when the publishing value can be
    // seen from outside the click.
    rig.host.duringSetPinText = [this] { EXPECT_EQ(rig.panel.publishing, 0); };

    rig.click(kWaveButton, row.commandId);

    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{text}) << row.name;
    // Without an echo from the host, a preset click requests no repaint; the echo test further
    // down expects exactly one.
    EXPECT_EQ(rig.host.count(kEditorRequestRepaint), 0) << row.name;
    HarmonicLevels expected{};
    parseWaveText(expected, text);
    // Exact comparison works because both sides come from the same text through the same parser.
    // The undo levels must still hold their seeds.
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(rig.panel.levels[i].position, expected[i].position) << row.name << " " << i;
        EXPECT_EQ(rig.panel.levels[i].level, expected[i].level) << row.name << " " << i;
        EXPECT_EQ(rig.panel.undoLevels[i], 33.0f + i) << row.name;
    }
    EXPECT_STREQ(rig.panel.presetName, row.name);
    EXPECT_EQ(rig.panel.undoAvailable, 0) << row.name;
    EXPECT_EQ(rig.panel.menuCommand, 0) << row.name;
    EXPECT_FALSE(exists("CorvaneTemp.qul")) << row.name;
}

INSTANTIATE_TEST_SUITE_P(All, PresetChoice, ::testing::ValuesIn(presetWaves),
                         [](const ::testing::TestParamInfo<PresetWave>& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, so "Digital 10" becomes "Digital_10".
                             for (char& c : name) {
                                 c = c == ' ' ? '_' : c;
                             }
                             return name;
                         });

// Reuses the seeded panel for tests that run once. They have no parameter, so GetParam() must not
// be called in them.
class PresetWaves : public PresetChoice {};

TEST_F(PresetWaves, SinePutsTheFundamentalAtAQuarterOnTheEvenGrid) {
    rig.click(kWaveButton, 11);
    // The first pair is 11 characters long, and at(0) throws instead of reading past the end if no
    // text was sent.
    EXPECT_EQ(rig.host.textsSet().at(0).substr(0, 11), "(-4.5,2.50)");
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(rig.panel.levels[i].level, i == 0 ? 25.0f : 50.0f) << i;
        // Position is (x + 5) * 10, so x -4.2 gives 8, the second place on a grid of step 3. The
        // small tolerance absorbs float rounding.
        EXPECT_NEAR(rig.panel.levels[i].position, 5.0f + 3.0f * i, 5e-6f) << i;
    }
    EXPECT_STREQ(rig.panel.presetName, "Sine");
}

TEST_F(PresetWaves, SawOneStandsOnTheGridWritersPlaces) {
    rig.click(kWaveButton, 21);
    // x -4.19 gives 8.1 where the even grid has 8, and x 4.49 gives 94.9 where it has 95.
    EXPECT_NEAR(rig.panel.levels[1].position, 8.1f, 1e-5f);
    EXPECT_NEAR(rig.panel.levels[30].position, 94.9f, 1e-5f);
    EXPECT_NEAR(rig.panel.levels[0].level, 83.5f, 1e-5f);
}

TEST_F(PresetWaves, SquareHasItsHarmonicsWhereTheTableSays) {
    rig.click(kWaveButton, 41);
    std::vector<std::size_t> sounding;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        // A y of zero gives exactly 50, so the levels that differ from 50 mark the harmonics in
        // use.
        if (rig.panel.levels[i].level != 50.0f) {
            sounding.push_back(i);
        }
    }
    const std::vector<std::size_t> expected{0, 2, 4, 6, 8, 10, 12, 14, 17, 19, 21, 23, 25, 27, 29};
    EXPECT_EQ(sounding, expected);
}

TEST_F(PresetWaves, TheNameIsShownAtTheBottom) {
    rig.click(kWaveButton, 59);
    testing::RecordingSurface surface;
    rig.panel.paint(surface, rig.view);
    bool shown = false;
    for (const std::string& line : surface.log) {
        // The bars on both sides make the match cover a whole field, so a longer name containing
        // this one would not count.
        shown = shown || line.find("|Digital 10|") != std::string::npos;
    }
    EXPECT_TRUE(shown);
}

TEST_F(PresetWaves, TheSamePresetTwiceSendsTheSameTextTwice) {
    rig.click(kWaveButton, 33);
    // Taken before the second click, so the loop compares the second load with the first.
    const HarmonicLevels first = rig.panel.levels;
    rig.click(kWaveButton, 33);
    const std::vector<std::string> texts = rig.host.textsSet();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], texts[1]);
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(rig.panel.levels[i].level, first[i].level);
        EXPECT_EQ(rig.panel.levels[i].position, first[i].position);
    }
}

TEST_F(PresetWaves, LeaveUndoGrayedAndTheScratchFileAlone) {
    // Written before the click, so that replacing, emptying or deleting an existing file would
    // show. The parameterized test covers the case where no file exists.
    writeBytes("CorvaneTemp.qul", "(1,2)");
    rig.click(kWaveButton, 55);
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), "(1,2)");
    rig.click(kEditButton, 0);
    EXPECT_EQ(rig.lastMenu().front().flags, 0x0001u);
}

TEST_F(PresetWaves, AnEchoFromTheHostParsesTheSameText) {
    rig.host.echoPinChange = true;
    rig.click(kWaveButton, 42);
    HarmonicLevels expected{};
    parseWaveText(expected, presetWaveText(preset(42)));
    // The echo adds one repaint request, and the level must match the parsed text whether the
    // direct load or the echo wrote it last.
    EXPECT_EQ(rig.host.count(kEditorRequestRepaint), 1);
    EXPECT_EQ(rig.panel.levels[2].level, expected[2].level);
}

TEST_F(PresetWaves, LoadIdsAreNotCommandIds) {
    rig.panel.loadPreset(1);
    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{kSine});
    rig.panel.loadPreset(11);
    // Still one text: load id 11 matches no row, so nothing more is sent and the name stays as the
    // first load left it.
    EXPECT_EQ(rig.host.textsSet().size(), 1u);
    EXPECT_STREQ(rig.panel.presetName, "Sine");
}

}  // namespace
}  // namespace corvane
