// Parsing wave texts: well-formed, short, long and malformed ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "wave/wave_text.h"

namespace corvane {
namespace {

// Values no text in these tests produces, to show which pairs a text left alone.
constexpr LevelPair kUntouched{-1.0f, -2.0f};

HarmonicLevels untouchedLevels() {
    HarmonicLevels levels;
    levels.fill(kUntouched);
    return levels;
}

// An empty expected list means the text must change nothing, as for "abc".
struct ParseCase {
    const char* name;
    std::string text;
    std::vector<LevelPair> expected;  // the first pairs; the others stay untouched
};

std::string pairText(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// "(i,-i)" for i = 0, 1, ...: pair i becomes position (i + 5) * 10, level (5 + i) * 10.
std::string countingPairs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += pairText(i, -i);
    }
    return text;
}

// Level falls as y rises, so "(2,-2)" gives (2 + 5) * 10 = 70 and (5 + 2) * 10 = 70. Whole tens
// this small are exact floats, which lets the cases compare with EXPECT_EQ.
std::vector<LevelPair> countingLevels(int count) {
    std::vector<LevelPair> pairs;
    for (int i = 0; i < count; ++i) {
        const float value = static_cast<float>((i + 5) * 10);
        pairs.push_back({value, value});
    }
    return pairs;
}

TEST(WaveTextParse, Cases) {
    // In the single precision case, (2^24 + 5) * 10 = 167772210, and the nearest float is
    // 167772208. Without the early rounding, 167772220 would become 167772224, so the expected
    // value tells the two orders apart.
    const ParseCase cases[] = {
        {"three pairs", "(1,2)(3,4)(-1,-2)", {{60, 30}, {80, 10}, {40, 70}}},
        {"40 pairs", countingPairs(40), countingLevels(31)},
        {"31 pairs and a line end", countingPairs(31) + "\n", countingLevels(31)},
        {"no closing bracket", "abc", {}},
        {"unclosed pair", "(1,2", {}},
        {"leading closing bracket", ")(1,2)", {}},
        {"closing bracket between pairs", "(1,2))(3,4)", {{60, 30}}},
        {"unfinished second pair", "(1,2)(3", {{60, 30}}},
        {"junk between pairs", "(1,2)junk(3,4)", {{60, 30}, {80, 10}}},
        {"comma between pairs", "(1,2),(3,4)", {{60, 30}, {80, 50}}},
        {"white space", "( 1 , 2 )", {{60, 30}}},
        {"empty fields", "(,)", {{50, 50}}},
        {"no comma", "(1)", {{60, 50}}},
        {"no opening bracket", "1,2)", {{60, 30}}},
        {"exponent and junk", "(2.50e0,-0.5x)", {{75, 55}}},
        {"no number forms", "(inf,nan)(0x10,-1e)", {{50, 50}, {50, 60}}},
        // x is rounded to float before the sum: 2^24 + 1 reads as 2^24.
        {"single precision first", "(16777217,0)", {{167772208.0f, 50}}},
        {"overflow", "(1e39,-1e-400)", {{HUGE_VALF, 50}}},
    };
    for (const ParseCase& c : cases) {
        // Fresh sentinels for each case keep one text's pairs from passing as another's.
        HarmonicLevels levels = untouchedLevels();
        parseWaveText(levels, c.text);
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            // Past the expected list the sentinel itself is wanted, so a parse that writes one
            // pair too many fails here.
            const LevelPair want = i < c.expected.size() ? c.expected[i] : kUntouched;
            EXPECT_EQ(levels[i].position, want.position) << c.name << ", pair " << i;
            EXPECT_EQ(levels[i].level, want.level) << c.name << ", pair " << i;
        }
    }
}

TEST(WaveTextParse, EmptyTextReadsTheDefault) {
    HarmonicLevels fromEmpty = untouchedLevels();
    parseWaveText(fromEmpty, "");
    HarmonicLevels fromDefault = untouchedLevels();
    parseWaveText(fromDefault, defaultWaveText);

    EXPECT_EQ(std::strlen(defaultWaveText), 295u);
    // As a float, -4.2 is about -4.1999998, and (5 - 4.1999998) * 10 lands just above 8. The
    // tolerance is tight enough to reject a plain 8.
    EXPECT_NEAR(fromEmpty[1].position, 8.0000019, 1e-6);
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(fromEmpty[i].position, fromDefault[i].position) << i;
        EXPECT_EQ(fromEmpty[i].level, fromDefault[i].level) << i;
        // Floats from 64 to 128 lie about 7.6e-6 apart, so for the upper pairs only the whole
        // number itself passes, while pair 1 may keep its 1.9e-6 excess.
        EXPECT_NEAR(fromEmpty[i].position, 5.0 + 3.0 * static_cast<double>(i), 5e-6) << i;
        EXPECT_EQ(fromEmpty[i].level, i == 0 ? 25.0f : kSilentLevel) << i;
    }
}

TEST(WaveTextParse, MegabyteField) {
    // The x field is 1 followed by 2^20 zeros, far above the float range. It must read as
    // infinity, and the y behind it must still be found: (5 - 2) * 10 = 30.
    const std::string text = "(1" + std::string(1 << 20, '0') + ",2)";
    HarmonicLevels levels = untouchedLevels();
    parseWaveText(levels, text);
    EXPECT_EQ(levels[0].position, HUGE_VALF);
    EXPECT_EQ(levels[0].level, 30.0f);
    EXPECT_EQ(levels[1].position, kUntouched.position);
}

}  // namespace
}  // namespace corvane
