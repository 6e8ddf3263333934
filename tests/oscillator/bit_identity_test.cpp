// The fast table rebuild, phase runs and block loop give every bit that the
// literal rebuild and the literal per-sample loop give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "oscillator/phase_accumulator.h"
#include "panel/menus/preset_waves.h"
#include "reference/literal_reference.h"
#include "support/float_bits.h"
#include "support/oscillator_rig.h"

namespace {

using corvane::kTableCount;
using corvane::kTableLength;
using corvane::OscillatorModule;
using corvane::WavetableOscillator;
using corvane::WavetableSet;
using corvane::literal::LiteralOscillator;
using corvane::testing::bitsOf;
using corvane::testing::floatOfBits;
using corvane::testing::OscillatorRig;
using corvane::testing::waveTextOfY;
using corvane::testing::waveTextWith;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();

// A quiet NaN with its sign bit set: below zero to a sign-bit test, not to
// a comparison.
const float kNegativeNaN = floatOfBits(0xFFC00000u);

void expectSameBits(const WavetableSet& actual, const WavetableSet& expected, const char* what) {
    for (std::size_t t = 0; t < kTableCount; ++t) {
        for (std::size_t i = 0; i < kTableLength; ++i) {
            ASSERT_EQ(bitsOf(actual[t][i]), bitsOf(expected[t][i]))
                << what << " " << t << " entry " << i;
        }
    }
}

// A literal oscillator in the state that open leaves the module in.
LiteralOscillator openedLiteral(const OscillatorModule& module) {
    LiteralOscillator literal;
    corvane::HarmonicAmplitudes initial{};
    initial[0] = 1.0f;
    corvane::literal::buildInitialTables(literal, initial);
    literal.inverseSampleRate = module.oscillator().inverseSampleRate();
    return literal;
}

// The table that generation reads, entries and differences as it holds them:
// the literal's table of the same index, whichever table it holds for now.
void expectSamePlayedTable(const OscillatorModule& module, const LiteralOscillator& literal) {
    ASSERT_EQ(module.oscillator().tableIndex(), literal.tableIndex);
    const auto index = static_cast<std::size_t>(module.oscillator().playedTableIndex());
    ASSERT_LT(index, literal.tables.size());
    const auto& table = literal.tables[index];
    const auto& differences = literal.differenceTables[index];
    const corvane::PlayedTable& played = module.oscillator().playedTable();
    for (std::size_t i = 0; i < kTableLength; ++i) {
        ASSERT_EQ(bitsOf(played[i].value), bitsOf(static_cast<double>(table[i]))) << "entry " << i;
        ASSERT_EQ(bitsOf(played[i].difference), bitsOf(static_cast<double>(differences[i])))
            << "difference " << i;
    }
    // The compact table, when it holds one, holds it of the current wave.
    const int32_t compactIndex = module.oscillator().compactTableIndex();
    if (compactIndex == WavetableOscillator::kNoTable) {
        return;
    }
    const auto compactAt = static_cast<std::size_t>(compactIndex);
    ASSERT_LT(compactAt, literal.tables.size());
    const corvane::CompactTable& compact = module.oscillator().compactTable();
    for (std::size_t i = 0; i < kTableLength; ++i) {
        ASSERT_EQ(bitsOf(compact[i].value), bitsOf(literal.tables[compactAt][i]))
            << "compact entry " << i;
        ASSERT_EQ(bitsOf(compact[i].difference), bitsOf(literal.differenceTables[compactAt][i]))
            << "compact difference " << i;
    }
}

void expectSameTables(const OscillatorModule& module, const LiteralOscillator& literal) {
    expectSameBits(module.oscillator().tables(), literal.tables, "table");
    expectSameBits(module.oscillator().differenceTables(), literal.differenceTables,
                   "difference table");
    expectSamePlayedTable(module, literal);
}

std::vector<std::string> rebuildTexts() {
    std::vector<std::string> texts;
    for (const corvane::PresetWave& preset : corvane::presetWaves) {
        texts.push_back(corvane::presetWaveText(preset));
    }
    std::vector<std::string> ragged;
    for (int j = 0; j < 31; ++j) {
        ragged.push_back(std::to_string((j * 7919 % 1009 - 504) / 100.8));
    }
    texts.insert(texts.end(),
                 {
                     "",
                     waveTextWith({}),                                         // all 50
                     waveTextOfY(std::vector<std::string>(31, "5")),           // all 0
                     waveTextWith({{0, "-1e29"}, {5, "1e29"}, {30, "3e37"}}),  // +-1e30
                     waveTextWith({{0, "2.5"}, {1, "1e39"}, {24, "-1e39"}}),   // inf levels
                     "(nan,nan)(0,inf)(0,-inf)(0,4)",                          // no numbers
                     waveTextOfY(ragged),
                     "(0,5)",
                     "(0,3)(0,-2)(1,1)",
                     "abc",
                     "(1,2),(3,4)",
                 });
    return texts;
}

TEST(PerformanceBitIdentity, OpenTimeTablesMatchTheLiteralSums) {
    OscillatorRig rig;
    rig.open();
    expectSameTables(rig.module(), openedLiteral(rig.module()));
}

TEST(PerformanceBitIdentity, RebuiltTablesMatchTheLiteralSums) {
    OscillatorRig rig;
    rig.open();
    LiteralOscillator literal = openedLiteral(rig.module());
    for (const std::string& text : rebuildTexts()) {
        SCOPED_TRACE(text);
        rig.setShape(text);
        corvane::literal::buildTables(literal, text.c_str());
        expectSameTables(rig.module(), literal);
    }
    rig.setNullShape();
    corvane::literal::buildTables(literal, nullptr);
    expectSameTables(rig.module(), literal);
}

// Mostly groups of four, now and then single steps and restarts, against the
// full step taken one by one.
template <typename Accumulator>
void expectSameAsSteps(Accumulator accumulator, float increment, float start) {
    float expected = start;
    for (int call = 0; call < 3000; ++call) {
        const int kind = call % 97 == 0 ? 1 : call % 89 == 0 ? 2 : call % 83 == 0 ? 3 : 0;
        if (kind == 0) {
            alignas(16) float phases[4];
            accumulator.nextFour().store(phases);
            for (int lane = 0; lane < 4; ++lane) {
                expected = corvane::stepPhaseInFull(expected, increment);
                ASSERT_EQ(bitsOf(phases[lane]), bitsOf(expected))
                    << "call " << call << " lane " << lane;
            }
        } else {
            const bool restart = kind != 2;
            expected = restart ? 0.0f : corvane::stepPhaseInFull(expected, increment);
            ASSERT_EQ(bitsOf(accumulator.next(restart)), bitsOf(expected)) << "call " << call;
        }
    }
    ASSERT_EQ(bitsOf(accumulator.phase()), bitsOf(expected));
}

// Steps at 0, across binades, at the wrap, at ties, for increments of every size.
TEST(PerformanceBitIdentity, PhaseRunsMatchStepByStep) {
    const float increments[] = {
        0.0f,
        1e-45f,  // the smallest float
        1e-30f,
        3e-7f,          // below half a spacing of most phases
        0x1p-7f,        // a power of two: no rounding anywhere
        0x1p-23f,       // halfway between the floats of [2, 4)
        0x1.8p-21f,     // halfway, and rounding to even, in [4, 8)
        0x1.4p-20f,     // the same
        0x1.00008p-5f,  // halfway in [4, 8), where runs are long
        0.0627f,        // about 440 Hz at 44.1 kHz
        0.030679617f,   // two and a half table steps
        0.1f,          1.0f,
        3.1415927f,  // half a cycle, the largest that wraps in floats
        3.1415930f,
        6.2831855f,  // exactly a cycle
        6.2831850f,  // just below
        20.0f,       // several cycles
        1e30f,         kInf,
    };
    // 2*pi - 0.5 reaches 2*pi exactly in steps of a power of two.
    const float starts[] = {0.0f, 1e-38f, 0.3f, 3.9999998f, 5.7831855f, 6.2831850f, 6.2831855f};
    for (float increment : increments) {
        for (float start : starts) {
            SCOPED_TRACE(testing::Message()
                         << std::hexfloat << "increment " << increment << " start " << start);
            corvane::withAccumulator(corvane::PhaseSteps(increment), start,
                                     [increment, start](auto accumulator) {
                                         expectSameAsSteps(accumulator, increment, start);
                                         return 0;
                                     });
        }
    }
}

// How long a run lasts, against stepping through it: for each phase, the
// step must add the same amount every time up to the count, and the step
// after the count must leave the binade or reach 2*pi.
TEST(PerformanceBitIdentity, RunLengthsMatchSteppingThrough) {
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const float increments[] = {0.0036f,       0.0576f, 0.0627f, 0.1f,    0x1p-7f,
                                0x1.00008p-5f, 3e-5f,   0.4f,    0.0011f, 0.0222f};
    for (float increment : increments) {
        const corvane::PhaseSteps steps(increment);
        for (int trial = 0; trial < 400; ++trial) {
            // Phases spread over the binades from the run floor up to 2*pi.
            const float phase =
                steps.runFloor() * std::exp2(static_cast<float>(next() % 4000) / 4000.0f * 8.0f);
            if (!(phase < 6.2831855f)) {
                continue;
            }
            SCOPED_TRACE(testing::Message()
                         << std::hexfloat << "increment " << increment << " phase " << phase);
            float step = 0.0f;
            const uint32_t count = steps.runSteps(phase, step);
            const int exponent = std::ilogb(phase);
            float current = phase;
            for (uint32_t k = 1; k <= count && k < 100000; ++k) {
                const float sum = current + increment;
                ASSERT_EQ(bitsOf(sum - current), bitsOf(step)) << "step " << k;
                ASSERT_EQ(std::ilogb(sum), exponent) << "step " << k;
                ASSERT_LT(sum, 6.2831855f) << "step " << k;
                current = sum;
            }
            if (count > 0 && count < 100000) {
                const float beyond = current + increment;
                EXPECT_TRUE(std::ilogb(beyond) != exponent || !(beyond < 6.2831855f));
            }
        }
    }
}

// Blocks of many sizes (none too) with a new pitch, NaN or the same pitch,
// sync edges anywhere (on the first sample, back to back, through NaN) and
// sync values whose sign bit and comparison with zero disagree (-0, a negative
// NaN) or that are barely off zero (the smallest denormals), and new tables now
// and then; output, state and the table that plays compared after every block.
class BlockSchedule {
  public:
    explicit BlockSchedule(uint32_t seed) : state_(seed) {}

    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    float uniform() { return static_cast<float>(next() % 100000) / 100000.0f; }

    int32_t blockSize() {
        const int32_t sizes[] = {0, 1, 2, 3, 4, 7, 16, 63, 64, 65, 100, 256, 1000, 4096};
        return sizes[next() % (sizeof sizes / sizeof sizes[0])];
    }

    float pitch() {
        const float unusual[] = {kNaN, 0.9f, 1.5f, -1.0f, 0.5f, 0.0f, -kInf, 0.4999f};
        const uint32_t kind = next() % 16;
        if (kind < sizeof unusual / sizeof unusual[0]) {
            return unusual[kind];
        }
        return -0.1f + 1.1f * uniform();
    }

    void fillSync(std::vector<float>& sync, int32_t offset, int32_t count) {
        const uint32_t pattern = next() % 5;
        const int32_t period = 1 + static_cast<int32_t>(next() % 300);
        for (int32_t n = offset; n < offset + count; ++n) {
            float value = 0.25f;
            if (pattern == 1) {
                value = (n / period) % 2 == 0 ? -0.5f : 0.0f;
            } else if (pattern == 2) {
                value = n % 2 == 0 ? -1.0f : 1.0f;  // an edge every other sample
            } else if (pattern == 3) {
                const uint32_t pick = next() % 8;
                value = pick == 0 ? kNaN : pick < 4 ? -0.1f : 0.1f;
            } else if (pattern == 4) {
                const float nearZero[] = {-0.0f,      0.0f,      kNegativeNaN, kNaN,
                                          -kDenormal, kDenormal, -0.1f,        0.1f};
                value = nearZero[next() % (sizeof nearZero / sizeof nearZero[0])];
            }
            sync[static_cast<std::size_t>(n)] = value;
        }
    }

  private:
    uint32_t state_;
};

TEST(PerformanceBitIdentity, BlocksMatchTheLiteralLoop) {
    const float rates[] = {1.0f, 4000.0f, 7040.0f, 44100.0f, 48000.0f, 90112.0f, 192000.0f};
    constexpr uint32_t kSeedsPerRate = 3;
    const std::vector<std::string> texts = rebuildTexts();
    for (uint32_t run = 0; run < std::size(rates) * kSeedsPerRate; ++run) {
        const float rate = rates[run / kSeedsPerRate];
        const uint32_t seed = run + 1;
        SCOPED_TRACE(testing::Message() << rate << " Hz, seed " << seed);
        OscillatorRig rig;
        rig.open(rate);
        LiteralOscillator literal = openedLiteral(rig.module());
        BlockSchedule schedule(seed);
        std::vector<float> expected(OscillatorRig::kBufferLength);
        for (int block = 0; block < 300; ++block) {
            if (schedule.next() % 25 == 0) {
                const std::string& text = texts[schedule.next() % texts.size()];
                rig.setShape(text);
                corvane::literal::buildTables(literal, text.c_str());
            }
            const int32_t count = schedule.blockSize();
            const int32_t offset =
                static_cast<int32_t>(schedule.next() % (OscillatorRig::kBufferLength - 4096));
            const float pitch = schedule.next() % 3 == 0 ? literal.lastPitch : schedule.pitch();
            rig.pitch[static_cast<std::size_t>(offset)] = pitch;
            schedule.fillSync(rig.sync, offset, count);

            rig.process(offset, count);
            corvane::literal::generate(literal, rig.pitch.data(), rig.sync.data(), expected.data(),
                                       offset, count);
            SCOPED_TRACE(testing::Message()
                         << "block " << block << " of " << count << " samples, pitch " << pitch);
            for (int32_t n = offset; n < offset + count; ++n) {
                const auto at = static_cast<std::size_t>(n);
                ASSERT_EQ(bitsOf(rig.out[at]), bitsOf(expected[at])) << "sample " << n - offset;
            }
            const OscillatorModule& module = rig.module();
            ASSERT_EQ(bitsOf(module.oscillator().phase()), bitsOf(literal.phase));
            ASSERT_EQ(bitsOf(module.oscillator().previousSync()), bitsOf(literal.previousSync));
            ASSERT_EQ(bitsOf(module.oscillator().lastPitch()), bitsOf(literal.lastPitch));
            ASSERT_EQ(bitsOf(module.oscillator().phaseIncrement()), bitsOf(literal.phaseIncrement));
            ASSERT_EQ(module.oscillator().tableIndex(), literal.tableIndex);
            expectSamePlayedTable(module, literal);
        }
    }
}

}  // namespace
