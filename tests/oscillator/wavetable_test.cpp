// The six band-limited tables built from a wave text, and the open-time tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "oscillator/wavetables.h"
#include "reference/literal_reference.h"
#include "support/float_bits.h"
#include "support/oscillator_rig.h"
#include "wave/wave_text.h"

namespace {

using corvane::kTableCount;
using corvane::kTableLength;
using corvane::OscillatorModule;
using corvane::Wavetable;
using corvane::WavetableSet;
using corvane::testing::bitsOf;
using corvane::testing::OscillatorRig;
using corvane::testing::waveTextOfY;
using corvane::testing::waveTextWith;

constexpr double kPi = 3.14159265358979323846;

// The tables and differences as the formula defines them, evaluated term by
// term by the literal rebuild.
corvane::literal::LiteralOscillator literalTables(const std::string& text) {
    // The literal tables start from amplitudes of zero, not from the sine that open gives the
    // module, so what they hold in the end comes from the text.
    corvane::literal::LiteralOscillator literal;
    corvane::literal::buildInitialTables(literal, corvane::HarmonicAmplitudes{});
    corvane::literal::buildTables(literal, text.c_str());
    return literal;
}

// GoogleTest builds a new fixture for each test, so every test starts with a freshly opened rig
// and the tables of open, whatever shapes another test has set.
class WavetableTest : public ::testing::Test {
  protected:
    void SetUp() override { rig_.open(); }
    // Returned by value: a result kept in a variable stays as it was when a later setShape
    // rebuilds the tables. The tests that compare two shapes rely on this.
    WavetableSet tables() const { return rig_.oscillator().tables(); }
    WavetableSet differences() const { return rig_.oscillator().differenceTables(); }

    // Entry i of a difference table is the step from entry i - 1 up to entry i, and entry 0 closes
    // the cycle with the step from the last entry. The tables are judged against each other here,
    // without the literal rebuild.
    void expectDifferencesMatch() const {
        const WavetableSet table = tables();
        const WavetableSet difference = differences();
        for (std::size_t t = 0; t < kTableCount; ++t) {
            // The wrap-around entry is compared by value, so 0 and -0 count as equal; the entries
            // after it must agree in every bit.
            EXPECT_EQ(difference[t][0], table[t][0] - table[t][kTableLength - 1]);
            for (std::size_t i = 1; i < kTableLength; ++i) {
                ASSERT_EQ(bitsOf(difference[t][i]), bitsOf(table[t][i] - table[t][i - 1]))
                    << "table " << t << " entry " << i;
            }
        }
    }
    // max over entries of |table - amplitude * sin(cycles * 2 pi i / 512)|
    static double deviationFromSine(const Wavetable& table, double amplitude, int cycles) {
        double worst = 0.0;
        for (std::size_t i = 0; i < kTableLength; ++i) {
            // The product starts with a double, so the index is converted before it is multiplied
            // and the reference is far more precise than the float entries. For one cycle, entry
            // 128 of 512 is the positive peak and entry 384 the negative one.
            const double expected = amplitude * std::sin(2.0 * kPi * cycles * i / kTableLength);
            worst = std::fmax(worst, std::fabs(table[i] - expected));
        }
        return worst;
    }

    OscillatorRig rig_;
};

TEST(WavetableConstants, StepConstantsAndLevelAmplitudes) {
    // These are 2 pi / 512, about 0.01227, and 512 / (2 pi), about 81.487. Scaling by 512 changes
    // only the exponent of a float, so both keep the exact mantissa of the rounded 2 pi or of its
    // rounded reciprocal.
    EXPECT_EQ(bitsOf(corvane::radiansPerTableStep()), 0x3C490FDBu);
    EXPECT_EQ(bitsOf(corvane::tableStepsPerRadian()), 0x42A2F983u);
    const float inf = std::numeric_limits<float>::infinity();
    // The finite rows lie on the line (50 - level) / 200: level 25 gives 25 / 200 = 0.125, and
    // levels above 50 turn the sign. Infinite and NaN levels give 0, which keeps them out of the
    // sums that fill the tables.
    const struct {
        float level;
        double amplitude;
    } rows[] = {
        {0.0f, 0.25},
        {50.0f, 0.0},
        {100.0f, -0.25},
        {25.0f, 0.125},
        {inf, 0.0},
        {-inf, 0.0},
        {std::numeric_limits<float>::quiet_NaN(), 0.0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(corvane::levelAmplitude(row.level), row.amplitude) << row.level;
    }
}

TEST_F(WavetableTest, OpenFillsEveryTableWithAHalfScaleSine) {
    for (std::size_t t = 0; t < kTableCount; ++t) {
        EXPECT_LT(deviationFromSine(tables()[t], 0.5, 1), 1e-7) << t;
        // At open no table differs from another, so the choice of table by pitch has no effect on
        // the sound until a shape is set.
        EXPECT_EQ(tables()[t], tables()[0]);
    }
    expectDifferencesMatch();
}

TEST_F(WavetableTest, TablesMatchTheFormulaBitForBit) {
    const std::string texts[] = {
        "",
        waveTextOfY({"-3.35", "-2.00", "-1.33", "-1.00", "-0.80", "-0.66", "-0.57", "-0.50",
                     "-0.44", "-0.40", "-0.36", "-0.33", "-0.30", "-0.28", "-0.26", "-0.25",
                     "-0.23", "-0.22", "-0.21", "-0.20", "-0.19", "-0.18", "-0.17", "-0.16",
                     "-0.16", "-0.15", "-0.14", "-0.14", "-0.13", "-0.13", "-0.12"}),
        waveTextOfY({"3.35",  "2.68", "1.94",  "1.19",  "0.53",  "2.1",  "0.85",  "1.94",
                     "-1.27", "2.02", "0.53",  "-0.27", "-1.84", "0.53", "1.61",  "-1.19",
                     "-1.02", "0.53", "1.93",  "1.6",   "-1.6",  "1.45", "-1.29", "-1.12",
                     "0.95",  "0.2",  "-0.64", "-0.19", "0.32",  "0.04", "0"}),
        waveTextWith({{0, "1e39"}, {1, "2.5"}, {30, "-1e39"}}),
    };
    // All the texts go through the same rig, so each rebuild must also leave nothing of the wave
    // before it.
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        rig_.setShape(text);
        const corvane::literal::LiteralOscillator expected = literalTables(text);
        const WavetableSet actual = tables();
        const WavetableSet actualDifferences = differences();
        for (std::size_t t = 0; t < kTableCount; ++t) {
            for (std::size_t i = 0; i < kTableLength; ++i) {
                // ASSERT stops at the first entry that differs; EXPECT could report thousands of
                // them for one wrong rounding.
                ASSERT_EQ(bitsOf(actual[t][i]), bitsOf(expected.tables[t][i]))
                    << "table " << t << " entry " << i;
                ASSERT_EQ(bitsOf(actualDifferences[t][i]), bitsOf(expected.differenceTables[t][i]))
                    << "difference table " << t << " entry " << i;
            }
        }
        // The literal rebuild and the module could share a mistake in the differences, so they are
        // also checked against the module's own tables.
        expectDifferencesMatch();
    }
}

TEST_F(WavetableTest, AllSilentLevelsGiveSixZeroTables) {
    // The tables hold the sine of open at this point, so zeros show that a silent text overwrites
    // them rather than leaving them alone.
    rig_.setShape(waveTextWith({}));
    const WavetableSet table = tables();
    const WavetableSet difference = differences();
    for (std::size_t t = 0; t < kTableCount; ++t) {
        for (std::size_t i = 0; i < kTableLength; ++i) {
            ASSERT_EQ(table[t][i], 0.0f);
            ASSERT_EQ(difference[t][i], 0.0f);
        }
    }
}

TEST_F(WavetableTest, SingleHarmonicsLandInTheTablesThatKeepThem) {
    // A y of 5 gives the amplitude 0.25, so the amplitude is y / 20, and pair j is harmonic j + 1.
    // The rows sit on both sides of the cutoffs: harmonic 8 is still in table 3 while harmonic 9
    // ends at table 2.
    const struct {
        int pair;
        const char* y;
        double amplitude;
        int lastTableWithIt;
    } rows[] = {
        {0, "5", 0.25, 5},     // the fundamental at full positive level
        {0, "-5", -0.25, 5},   // and at full negative level
        {1, "2.5", 0.125, 5},  // harmonic 2 survives everywhere
        {2, "5", 0.25, 3},     // harmonic 3: tables 0 to 3
        {7, "5", 0.25, 3},     // harmonic 8: still in table 3
        {8, "5", 0.25, 2},     // harmonic 9: tables 0 to 2
        {23, "5", 0.25, 1},    // harmonic 24: tables 0 and 1
        {24, "5", 0.25, 0},    // harmonic 25: table 0 only
        {30, "5", 0.25, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pair);
        rig_.setShape(waveTextWith({{row.pair, row.y}}));
        for (int t = 0; t < static_cast<int>(kTableCount); ++t) {
            // Past the last table that keeps the harmonic the expected amplitude is 0, which turns
            // the reference into silence. The same comparison then proves that the harmonic was
            // dropped. For pair 8, tables 0 to 2 must hold nine cycles at 0.25 and tables 3 to 5
            // nothing.
            const double amplitude = t <= row.lastTableWithIt ? row.amplitude : 0.0;
            // The single-precision step makes high harmonics drift by about 1e-6.
            EXPECT_LT(deviationFromSine(tables()[t], amplitude, row.pair + 1), 2e-6) << t;
        }
    }
}

// A short or malformed text plays what it holds and nothing else.
TEST_F(WavetableTest, PairsATextDoesNotReachAreSilent) {
    // Only the second number of a pair sets the level, and pairs count by their order in the text:
    // three pairs that all have position 0 still fill harmonics 1, 2 and 3.
    const struct {
        const char* text;
        std::string sameAs;  // 31 pairs
    } rows[] = {
        {"garbage", waveTextWith({})},
        {"(1,2)", waveTextWith({{0, "2"}})},
        {"(0,5)", waveTextWith({{0, "5"}})},
        {"(0,5)(0,-5)(0,5)", waveTextWith({{0, "5"}, {1, "-5"}, {2, "5"}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        rig_.setShape(row.sameAs);
        // Taken before the short text is set, because that call rebuilds the tables.
        const WavetableSet expected = tables();
        rig_.setShape(row.text);
        EXPECT_EQ(tables(), expected);
    }
}

TEST_F(WavetableTest, EmptyAndNullTextsPlayTheDefaultWave) {
    rig_.setShape(corvane::defaultWaveText);
    const WavetableSet fromDefault = tables();
    // Table 0 keeps even the highest harmonic, so a plain sine there means that the default wave
    // has nothing but its fundamental, at an amplitude of 0.125.
    EXPECT_LT(deviationFromSine(fromDefault[0], 0.125, 1), 1e-7);
    // The silent wave goes in between so that the default has to be built again; otherwise the
    // tables left by the step before would pass the comparison. The null text below gets the same
    // treatment.
    rig_.setShape(waveTextWith({}));
    rig_.setShape("");
    EXPECT_EQ(tables(), fromDefault);
    rig_.setShape(waveTextWith({}));
    rig_.setNullShape();
    EXPECT_EQ(tables(), fromDefault);
}

TEST_F(WavetableTest, EntryZeroIsZeroAndTableFiveEqualsTableFour) {
    const std::string texts[] = {
        waveTextOfY(std::vector<std::string>(31, "5")),
        waveTextOfY(std::vector<std::string>(31, "-3.3")),
        waveTextWith({{1, "4"}, {2, "-2"}, {5, "1"}}),
    };
    for (const std::string& text : texts) {
        rig_.setShape(text);
        for (std::size_t t = 0; t < kTableCount; ++t) {
            // Each harmonic is a sine that starts at phase 0, so the first entry is 0 whatever the
            // levels are.
            EXPECT_EQ(tables()[t][0], 0.0f) << t;
        }
        // Both tables keep only harmonics 1 and 2. In the third text, which sets harmonics 2, 3
        // and 6, just harmonic 2 is left in either.
        EXPECT_EQ(tables()[5], tables()[4]);
        EXPECT_EQ(differences()[5], differences()[4]);
    }
}

// The same bits on every build: a fingerprint of all tables of one rich wave.
TEST_F(WavetableTest, TablesHaveTheSameBitsOnEveryBuild) {
    std::vector<std::string> ys;
    for (int j = 0; j < 31; ++j) {
        // The remainder runs from 0 to 100, which gives levels from -5.0 to 5.0: j = 0 gives -5.0,
        // j = 1 gives -1.3 and j = 3 gives (111 % 101 - 50) / 10 = -4.0. Since 101 is prime, the
        // 31 values are all different.
        ys.push_back(std::to_string((j * 37 % 101 - 50) / 10.0));
    }
    rig_.setShape(waveTextOfY(ys));
    uint64_t hash = 1469598103934665603ull;
    // The order is part of the fingerprint: all the tables first, then all the differences.
    const WavetableSet sets[] = {tables(), differences()};
    for (const WavetableSet& set : sets) {
        for (const Wavetable& table : set) {
            for (float value : table) {
                // Each value goes in as its bit pattern, so a change in the last bit, or of 0 into
                // -0, alters the result. The product wraps modulo 2^64, which is well defined for
                // an unsigned type.
                hash = (hash ^ bitsOf(value)) * 1099511628211ull;
            }
        }
    }
    // Any change to the order or precision of the arithmetic that builds the tables can change
    // this number, even if the wave sounds the same. A failure prints the new value in hex, the
    // form of the constant.
    EXPECT_EQ(hash, 0xab540b7e057b4533u) << std::hex << hash;
}

}  // namespace
