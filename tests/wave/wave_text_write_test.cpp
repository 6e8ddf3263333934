// The two wave text writers: level table, worked example, lengths, ties and odd values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/wave_texts.h"
#include "wave/wave_text.h"

namespace corvane {
namespace {

using testing::streamed;

HarmonicLevels defaultLevels() {
    return testing::parsed(defaultWaveText);
}

// "(a,b)(c,d)" -> {"(a,b)", "(c,d)"}
std::vector<std::string> pairsOf(const std::string& text) {
    // Each piece runs from just past the previous closing bracket through the next one: in
    // "(a,b)(c,d)" the brackets at 4 and 9 give substr(0, 5) and substr(5, 5). Text after the last
    // bracket is dropped, and a text without one gives an empty list.
    std::vector<std::string> pairs;
    std::size_t start = 0;
    for (std::size_t close = text.find(')'); close != std::string::npos;
         close = text.find(')', start)) {
        pairs.push_back(text.substr(start, close + 1 - start));
        start = close + 1;
    }
    return pairs;
}

// The nominal x sequence as the grid writer's running single-precision sum gives it.
const char* const kGridX[kHarmonicCount] = {
    "-4.5", "-4.19", "-3.89", "-3.59", "-3.29", "-3",   "-2.7", "-2.4", "-2.1", "-1.8", "-1.5",
    "-1.2", "-0.9",  "-0.6",  "-0.3",  "0",     "0.29", "0.59", "0.89", "1.19", "1.49", "1.79",
    "2.09", "2.39",  "2.69",  "2.99",  "3.29",  "3.59", "3.89", "4.19", "4.49"};

TEST(WaveTextWrite, LevelTable) {
    // One level feeds both writers. Level 60 streams as "-0.99" and so reads back as (5 + 0.99) *
    // 10 = 59.9, while the formatted text has "-1.0". Level 50.1 means y = -0.01, which streams as
    // a plain "0" but keeps its sign as "-0.0" when formatted.
    struct Row {
        float level;
        const char* streamY;
        float levelAfterStream;
        const char* formatY;
    };
    const Row rows[] = {
        {0.0f, "5", 0.0f, "5.0"},        {20.0f, "3", 20.0f, "3.0"},
        {25.0f, "2.5", 25.0f, "2.5"},    {33.3f, "1.67", 33.3f, "1.7"},
        {49.9f, "0", 50.0f, "0.0"},      {50.0f, "0", 50.0f, "0.0"},
        {50.1f, "0", 50.0f, "-0.0"},     {60.0f, "-0.99", 59.9f, "-1.0"},
        {70.0f, "-1.99", 69.9f, "-2.0"}, {100.0f, "-5", 100.0f, "-5.0"},
    };
    for (const Row& row : rows) {
        HarmonicLevels levels = defaultLevels();
        levels[0].level = row.level;
        const std::string grid = streamed(levels);
        EXPECT_EQ(pairsOf(grid)[0], std::string("(-4.5,") + row.streamY + ")") << row.level;
        EXPECT_EQ(pairsOf(formatWaveText(levels))[0], std::string("(-4.5,") + row.formatY + ")")
            << row.level;
        HarmonicLevels readBack{};
        parseWaveText(readBack, grid);
        // The tolerance absorbs float rounding of the short decimals, yet still separates 59.9
        // from 60.
        EXPECT_NEAR(readBack[0].level, row.levelAfterStream, 1e-4) << row.level;
    }
}

TEST(WaveTextWrite, WorkedExample) {
    HarmonicLevels levels = defaultLevels();
    levels[0].level = 20.0f;
    levels[1].level = 70.0f;
    const std::string stored = formatWaveText(levels);
    const std::string grid = streamed(levels);
    // One character more than the 294 of the formatted default levels: "-2.0" in pair 1 replaces
    // "0.0", and "3.0" is as long as "2.5".
    EXPECT_EQ(stored.size(), 295u);
    // The silent grid text has 247 characters; "-1.99" in place of "0" in pair 1 adds four.
    EXPECT_EQ(grid.size(), 251u);

    struct Row {
        std::size_t pair;
        const char* stored;
        const char* grid;
    };
    const Row rows[] = {
        {0, "(-4.5,3.0)", "(-4.5,3)"},  {1, "(-4.2,-2.0)", "(-4.19,-1.99)"},
        {2, "(-3.9,0.0)", "(-3.89,0)"}, {5, "(-3.0,0.0)", "(-3,0)"},
        {15, "(0.0,0.0)", "(0,0)"},     {16, "(0.3,0.0)", "(0.29,0)"},
        {30, "(4.5,0.0)", "(4.49,0)"},
    };
    const std::vector<std::string> storedPairs = pairsOf(stored);
    const std::vector<std::string> gridPairs = pairsOf(grid);
    // These must be ASSERT, because the loop below indexes up to pair 30 and a shorter list would
    // be read out of bounds.
    ASSERT_EQ(storedPairs.size(), kHarmonicCount);
    ASSERT_EQ(gridPairs.size(), kHarmonicCount);
    for (const Row& row : rows) {
        EXPECT_EQ(storedPairs[row.pair], row.stored);
        EXPECT_EQ(gridPairs[row.pair], row.grid);
    }

    // Read back: the grid positions 5, 8.1 .. 17.1, 20 .. 50, 52.9 .. 94.9.
    HarmonicLevels readBack{};
    parseWaveText(readBack, grid);
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        const double nominal = 5.0 + 3.0 * static_cast<double>(i);
        // Pair 1 streams x as -4.19 instead of -4.2, so it reads back as 8.1 instead of 8; pair 30
        // streams 4.49 and reads back as 94.9 instead of 95. Pairs 5 to 15 come back at their
        // nominal positions.
        const double drift = (i >= 1 && i <= 4) ? 0.1 : (i >= 16 ? -0.1 : 0.0);
        EXPECT_NEAR(readBack[i].position, nominal + drift, 1e-5) << i;
        const double level = i == 0 ? 20.0 : (i == 1 ? 69.9 : 50.0);
        EXPECT_NEAR(readBack[i].level, level, 1e-5) << i;
    }
}

TEST(WaveTextWrite, SilentAndDefaultTexts) {
    // The positions stay 0 here, yet the expected text holds the whole kGridX sequence: the grid
    // writer's x does not come from the stored position.
    HarmonicLevels silent{};
    for (LevelPair& pair : silent) {
        pair.level = kSilentLevel;
    }
    std::string expected;
    for (const char* x : kGridX) {
        expected += std::string("(") + x + ",0)";
    }
    EXPECT_EQ(streamed(silent), expected);
    EXPECT_EQ(expected.size(), 247u);

    const std::string stored = formatWaveText(defaultLevels());
    // Pairs 0 to 14 have a negative x and take 10 characters, the other 16 take 9: 150 + 144 =
    // 294.
    EXPECT_EQ(stored.size(), 294u);
    EXPECT_EQ(stored.substr(0, 10), "(-4.5,2.5)");
}

TEST(WaveTextWrite, StoredPairsEdgeValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        LevelPair pair;
        const char* text;
    };
    // A pair is {position, level}, written as x = position / 10 - 5 and y = 5 - level / 10, so an
    // infinite level turns into a y of the opposite sign. For FLT_MAX the 5 is lost in double
    // precision, and fixed notation prints all 38 integer digits.
    const Row rows[] = {
        // Exact ties of one decimal go away from zero: x = 2.25, y = -4.25.
        {{72.5f, 92.5f}, "(2.3,-4.3)"},
        {{HUGE_VALF, nan}, "(inf,nan)"},
        {{-HUGE_VALF, HUGE_VALF}, "(-inf,-inf)"},
        {{FLT_MAX, 50.0f}, "(34028234663852885981170418348451692544.0,0.0)"},
    };
    for (const Row& row : rows) {
        HarmonicLevels levels = defaultLevels();
        levels[0] = row.pair;
        const std::string text = formatWaveText(levels);
        EXPECT_EQ(pairsOf(text)[0], row.text);
        // The text stays readable: odd numbers read as 0, the other pairs as written.
        HarmonicLevels readBack{};
        parseWaveText(readBack, text);
        // The last pair started at level 0, so finding 50 there proves that the reader got past
        // the odd first pair to the end of the text.
        EXPECT_EQ(readBack[30].level, kSilentLevel) << row.text;
    }
}

TEST(WaveTextWrite, GridLevelsBeyondTheIntegerRange) {
    struct Row {
        float level;
        const char* y;
    };
    // Level 1e9 means y = -99999995, whose hundredths do not fit an int32. The text stops at the
    // int32 limit instead: 2^31 / 100 is about 21474836, or 2.14748e+07 in six digits. NaN gives
    // 0.
    const Row rows[] = {
        {1e9f, "-2.14748e+07"},      {-1e9f, "2.14748e+07"},
        {HUGE_VALF, "-2.14748e+07"}, {-HUGE_VALF, "2.14748e+07"},
        {FLT_MAX, "-2.14748e+07"},   {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const Row& row : rows) {
        HarmonicLevels levels = defaultLevels();
        levels[3].level = row.level;
        EXPECT_EQ(pairsOf(streamed(levels))[3], std::string("(-3.59,") + row.y + ")") << row.level;
    }
}

TEST(WaveTextWrite, FailedStreamTakesNothing) {
    std::ostringstream out;
    // The stream has failed before the writer runs, so even an opening bracket in the buffer would
    // mean that its state was bypassed.
    out.setstate(std::ios::failbit);
    streamWaveText(out, defaultLevels());
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace corvane
