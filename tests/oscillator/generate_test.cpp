// generate: frequency and table from the block's pitch, sync restarts and
// interpolated reading of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "oscillator/sample_generation.h"
#include "support/guarded_buffer.h"
#include "support/oscillator_rig.h"

namespace {

using corvane::kTableLength;
using corvane::OscillatorModule;
using corvane::WavetableOscillator;
using corvane::testing::OscillatorRig;

constexpr float kTwoPi = 6.2831855f;
constexpr float kSampleRate = 44100.0f;

float expectedIncrement(double frequency, float sampleRate) {
    return static_cast<float>(frequency * static_cast<double>(1.0f / sampleRate) *
                              static_cast<double>(kTwoPi));
}

// What generate writes for a phase: the table entry nearest to it, moved
// along the backward difference by the distance from it.
float outputAtPhase(const WavetableOscillator& oscillator, float phase) {
    const float position =
        static_cast<float>(static_cast<double>(phase) * static_cast<double>(81.48733f));
    const float index = std::nearbyint(position);
    const float fraction = position - index;
    const std::size_t entry = index >= 512.0f ? 0 : static_cast<std::size_t>(index);
    const auto t = static_cast<std::size_t>(oscillator.tableIndex());
    return static_cast<float>(static_cast<double>(oscillator.differenceTables()[t][entry]) *
                                  static_cast<double>(fraction) +
                              static_cast<double>(oscillator.tables()[t][entry]));
}

class GenerateTest : public ::testing::Test {
  protected:
    void SetUp() override { rig_.open(kSampleRate); }
    const WavetableOscillator& oscillator() const { return rig_.oscillator(); }
    void fillPitch(float value) { std::fill(rig_.pitch.begin(), rig_.pitch.end(), value); }

    OscillatorRig rig_;
};

TEST_F(GenerateTest, PitchHalfPlays440HzFromTableOne) {
    fillPitch(0.5f);
    const int32_t samples = 8000;
    rig_.process(0, samples);
    EXPECT_EQ(oscillator().phaseIncrement(), expectedIncrement(440.0, kSampleRate));
    EXPECT_EQ(oscillator().tableIndex(), 1);
    // Rising zero crossings in the block: 440 Hz for 8000 samples is 79.8 cycles.
    int crossings = 0;
    for (int32_t n = 1; n < samples; ++n) {
        crossings += rig_.out[n - 1] < 0.0f && rig_.out[n] >= 0.0f ? 1 : 0;
    }
    EXPECT_GE(crossings, 79);
    EXPECT_LE(crossings, 80);
    float peak = 0.0f;
    for (int32_t n = 0; n < samples; ++n) {
        peak = std::max(peak, std::fabs(rig_.out[n]));
    }
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
}

TEST_F(GenerateTest, TableAndFrequencyByPitch) {
    const struct {
        float pitch;
        int32_t table;
        float stored;
        double frequency;
    } rows[] = {
        {-1.0f, 0, -1.0f, 440.0 / 32768.0},
        {0.0f, 0, 0.0f, 13.75},
        {0.4999f, 0, 0.4999f, 0.0},
        {0.5f, 1, 0.5f, 440.0},
        {0.5999f, 1, 0.5999f, 0.0},
        {0.6f, 2, 0.6f, 880.0},
        {0.7f, 3, 0.7f, 1760.0},
        {0.8f, 4, 0.8f, 3520.0},
        {0.9f, 4, 0.9f, 7040.0},
        {1.0f, 4, 0.9f, 7040.0},
        {std::numeric_limits<float>::infinity(), 4, 0.9f, 7040.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pitch);
        fillPitch(row.pitch);
        rig_.process(0, 64);
        EXPECT_EQ(oscillator().tableIndex(), row.table);
        EXPECT_EQ(oscillator().lastPitch(), row.stored);
        if (row.frequency > 0.0) {
            EXPECT_NEAR(oscillator().phaseIncrement(),
                        expectedIncrement(row.frequency, kSampleRate),
                        1e-6f * oscillator().phaseIncrement());
        }
    }
}

TEST_F(GenerateTest, PitchAboveTheTopIsWorkedOutAgainWithTheSameResult) {
    fillPitch(1.0f);
    rig_.process(0, 64);
    const float increment = oscillator().phaseIncrement();
    rig_.process(64, 64);
    EXPECT_EQ(oscillator().lastPitch(), 0.9f);
    EXPECT_EQ(oscillator().phaseIncrement(), increment);
    EXPECT_EQ(rig_.pitch[0], 1.0f);
}

TEST_F(GenerateTest, OnlyTheFirstPitchSampleOfABlockCounts) {
    fillPitch(0.8f);
    rig_.pitch[0] = 0.5f;
    rig_.process(0, 128);
    EXPECT_EQ(oscillator().tableIndex(), 1);
    EXPECT_EQ(oscillator().lastPitch(), 0.5f);
    rig_.process(128, 128);
    EXPECT_EQ(oscillator().tableIndex(), 4);
}

// A newly picked table goes where the table of the block before is not: into
// the compact table, or into the played table when the compact one played the
// block before. The played table takes a table that has played a while from
// the compact one; a new wave empties the compact table.
TEST_F(GenerateTest, ANewTableGoesWhereTheTableBeforeIsNot) {
    constexpr int32_t kBlock = 64;
    constexpr int32_t kBlocksBeforeRefill = WavetableOscillator::kSamplesBeforeRefill / kBlock;
    constexpr int32_t kNone = WavetableOscillator::kNoTable;
    struct Step {
        float pitch;
        int32_t blocks;
        int32_t table;
        int32_t played;   // the table in the played table afterwards
        int32_t compact;  // and in the compact one
    };
    const Step steps[] = {
        {0.55f, 1, 1, 0, 1},                        // just picked
        {0.45f, 3, 0, 0, 1},                        // back before it refilled
        {0.55f, kBlocksBeforeRefill - 1, 1, 0, 1},  // not long enough yet
        {0.55f, 1, 1, 1, 1},                        // long enough
        {0.45f, 1, 0, 0, 1},                        // the table before is compact
        {0.55f, 2, 1, 0, 1},
        {0.65f, 1, 2, 2, 1},
        {0.55f, 1, 1, 2, 1},
        {0.45f, 1, 0, 0, 1},
        {0.65f, 1, 2, 0, 2},
    };
    int32_t offset = 0;
    const auto play = [&](const Step& step) {
        SCOPED_TRACE(testing::Message() << "pitch " << step.pitch << " for " << step.blocks);
        for (int32_t block = 0; block < step.blocks; ++block) {
            rig_.pitch[static_cast<std::size_t>(offset)] = step.pitch;
            rig_.process(offset, kBlock);
            offset = (offset + kBlock) % 1024;
        }
        EXPECT_EQ(oscillator().tableIndex(), step.table);
        EXPECT_EQ(oscillator().playedTableIndex(), step.played);
        EXPECT_EQ(oscillator().compactTableIndex(), step.compact);
    };
    for (const Step& step : steps) {
        play(step);
    }
    rig_.setShape("(0,3)(0,-2)(1,1)");
    EXPECT_EQ(oscillator().playedTableIndex(), 2);
    EXPECT_EQ(oscillator().compactTableIndex(), kNone);
    play({0.55f, 1, 1, 2, 1});
}

TEST_F(GenerateTest, NotANumberPitchKeepsTheLastOne) {
    fillPitch(0.6f);
    rig_.process(0, 64);
    const float increment = oscillator().phaseIncrement();
    fillPitch(std::numeric_limits<float>::quiet_NaN());
    rig_.process(0, 64);
    EXPECT_EQ(oscillator().lastPitch(), 0.6f);
    EXPECT_EQ(oscillator().phaseIncrement(), increment);
    EXPECT_EQ(oscillator().tableIndex(), 2);
    for (int n = 0; n < 64; ++n) {
        ASSERT_TRUE(std::isfinite(rig_.out[n]));
    }
}

TEST_F(GenerateTest, RisingSyncRestartsTheCycle) {
    const struct {
        float before;
        float at;
        bool restarts;
    } rows[] = {
        {-0.1f, 0.0f, true}, {-1.0f, 1.0f, true}, {-1e-30f, 0.0f, true}, {0.0f, 0.5f, false},
        {0.2f, 0.3f, false}, {0.5f, 0.5f, false}, {-0.5f, -0.1f, false}, {0.0f, -0.1f, false},
    };
    const int32_t edge = 40;  // the sample that sees the edge
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.before << " -> " << row.at);
        OscillatorRig rig;
        rig.open(kSampleRate);
        std::fill(rig.sync.begin(), rig.sync.end(), row.before);
        rig.sync[edge] = row.at;
        rig.process(0, edge);
        const WavetableOscillator& m = rig.oscillator();
        const float phaseBefore = m.phase();
        rig.process(edge, 1);
        if (row.restarts) {
            EXPECT_EQ(m.phase(), 0.0f);
            EXPECT_EQ(rig.out[edge], m.tables()[1][0]);
            EXPECT_EQ(rig.out[edge], 0.0f);
        } else {
            EXPECT_GT(m.phase(), phaseBefore);
        }
        EXPECT_EQ(m.previousSync(), row.at);
    }
}

TEST_F(GenerateTest, SyncEdgeAcrossBlocks) {
    std::fill(rig_.sync.begin(), rig_.sync.end(), 0.0f);
    rig_.sync[99] = -0.25f;
    rig_.process(0, 100);
    EXPECT_EQ(oscillator().previousSync(), -0.25f);
    rig_.process(100, 10);
    EXPECT_GT(oscillator().phase(), 0.0f);
    EXPECT_EQ(rig_.out[100], 0.0f);
    EXPECT_LT(oscillator().phase(), 10 * oscillator().phaseIncrement());
}

TEST_F(GenerateTest, PhaseJustBelowTheEndReadsEntryZero) {
    // A rate just above 440 Hz makes the first step land in the last half
    // table step of the cycle, where the index rounds to 512.
    OscillatorRig rig;
    rig.open(440.0f * 2048.0f / 2047.0f);
    // The index, 512, is one past the end of the table that plays and must
    // read its entry 0. Harmonic 20 sounds in table 1 but not in table 2, so
    // entry 0 of the two differs: a read of the neighbouring table shows.
    rig.setShape(corvane::testing::waveTextWith({{0, "2.5"}, {19, "2.5"}}));
    std::fill(rig.pitch.begin(), rig.pitch.end(), 0.5f);
    rig.process(0, 1);
    const WavetableOscillator& m = rig.oscillator();
    ASSERT_EQ(m.tableIndex(), 1);
    const float position = static_cast<float>(static_cast<double>(m.phase()) * 81.48733);
    ASSERT_GE(position, 511.5f);
    ASSERT_LT(m.phase(), kTwoPi);
    const auto table = m.tables()[1];
    const auto difference = m.differenceTables()[1];
    ASSERT_NE(difference[0], m.differenceTables()[2][0]);
    const float expected = static_cast<float>(static_cast<double>(difference[0]) *
                                                  static_cast<double>(position - 512.0f) +
                                              static_cast<double>(table[0]));
    EXPECT_EQ(rig.out[0], expected);
}

TEST_F(GenerateTest, HalfwayPositionsRoundToEven) {
    // At 90112 samples per second, 440 Hz steps exactly 2.5 table entries.
    OscillatorRig rig;
    rig.open(90112.0f);
    std::fill(rig.pitch.begin(), rig.pitch.end(), 0.5f);
    rig.process(0, 1);
    const WavetableOscillator& m = rig.oscillator();
    ASSERT_EQ(static_cast<float>(static_cast<double>(m.phase()) * 81.48733), 2.5f);
    const float expected =
        static_cast<float>(static_cast<double>(m.differenceTables()[1][2]) * 0.5 +
                           static_cast<double>(m.tables()[1][2]));
    EXPECT_EQ(rig.out[0], expected);
}

TEST_F(GenerateTest, OutputFollowsTheTableAtThePhase) {
    fillPitch(0.55f);
    for (int32_t n = 0; n < 300; ++n) {
        rig_.process(n, 1);
        ASSERT_EQ(rig_.out[n], outputAtPhase(oscillator(), oscillator().phase())) << n;
    }
}

TEST_F(GenerateTest, AnEmptyBlockReadsAndWritesNothing) {
    std::fill(rig_.out.begin(), rig_.out.end(), 7.0f);
    rig_.pitch[10] = 0.7f;
    for (int32_t count : {0, -1, -1000}) {
        rig_.process(10, count);
        EXPECT_EQ(oscillator().lastPitch(), -20.0f) << "the pitch sample was taken";
        EXPECT_EQ(oscillator().tableIndex(), 0);
        EXPECT_EQ(oscillator().phase(), 0.0f);
    }
    for (float value : rig_.out) {
        ASSERT_EQ(value, 7.0f);
    }
}

// Buffers that end where an inaccessible page begins: a read or write past
// offset + count faults. Blocks of each length end at the buffers' end, with
// a steady sync and with rising edges (the two loops of generate).
TEST_F(GenerateTest, NothingPastTheBlockIsTouchedAtTheBuffersEnd) {
    constexpr std::size_t kSamples = 256;
    const auto end = static_cast<int32_t>(kSamples);
    for (const float syncLevel : {0.0f, -1.0f}) {
        corvane::testing::GuardedFloats pitch(kSamples, 0.6f);
        corvane::testing::GuardedFloats sync(kSamples, syncLevel);
        corvane::testing::GuardedFloats out(kSamples, 7.0f);
        ASSERT_TRUE(pitch.ready() && sync.ready() && out.ready());
        rig_.connectBuffers(pitch.data(), sync.data(), out.data());
        void* const object = rig_.record->object;
        for (int32_t n = 0; n < end; n += 2) {
            sync.data()[n] = -syncLevel;  // edges every other sample when below 0
        }

        const float before = oscillator().lastPitch();
        corvane::generate(object, end, 0);
        EXPECT_EQ(oscillator().lastPitch(), before) << "an empty block took its pitch sample";
        corvane::silence(object, end, 0);
        for (const int32_t count : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33, 255}) {
            SCOPED_TRACE(::testing::Message() << "sync " << syncLevel << ", count " << count);
            std::fill(out.data(), out.data() + kSamples, 7.0f);
            const int32_t offset = end - count;
            corvane::generate(object, offset, count);
            EXPECT_EQ(oscillator().lastPitch(), 0.6f);
            EXPECT_EQ(out.data()[offset - 1], 7.0f);
            corvane::silence(object, offset, count);
            EXPECT_EQ(out.data()[kSamples - 1], 0.0f);
            EXPECT_EQ(out.data()[offset - 1], 7.0f);
            corvane::generate(object, end, 0);
        }
    }
}

// The oscillator on its own, fed plain buffers, plays every bit that the
// module plays through its pins, and ends in the same state: the module only
// binds the buffers and forwards the block.
TEST(WavetableOscillatorAlone, PlaysWhatTheModulePlays) {
    const std::string wave = corvane::testing::waveTextWith({{0, "5"}, {2, "-3"}, {9, "2.5"}});
    constexpr int32_t kBlock = 61;  // groups of four and a tail
    constexpr int kBlocks = 24;
    OscillatorRig rig;
    rig.open(48000.0f, kBlock);
    rig.setShape(wave);
    WavetableOscillator alone;
    alone.init(48000.0f);
    alone.setWave(wave);
    std::vector<float> out(kBlock);
    for (int block = 0; block < kBlocks; ++block) {
        SCOPED_TRACE(::testing::Message() << "block " << block);
        const auto offset = static_cast<std::size_t>(block * kBlock);
        const float pitch = 0.45f + 0.02f * static_cast<float>(block % 7);
        for (int32_t n = 0; n < kBlock; ++n) {
            // Steady at first, then a square with rising edges.
            rig.sync[offset + static_cast<std::size_t>(n)] = block < kBlocks / 2 ? 0.0f
                                                             : ((block * kBlock + n) / 19) % 2 == 0
                                                                 ? -0.5f
                                                                 : 0.5f;
        }
        rig.pitch[offset] = pitch;
        rig.process(static_cast<int32_t>(offset), kBlock);
        alone.render({pitch}, rig.sync.data() + offset, out.data(), kBlock);
        ASSERT_EQ(std::memcmp(out.data(), rig.out.data() + offset, sizeof(float) * out.size()), 0);
        ASSERT_EQ(alone.phase(), rig.oscillator().phase());
        ASSERT_EQ(alone.tableIndex(), rig.oscillator().tableIndex());
    }
}

}  // namespace
