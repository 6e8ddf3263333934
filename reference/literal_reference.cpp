// The literal rebuild and per-sample loop.
#include "reference/literal_reference.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "wave/wave_text.h"

namespace corvane::literal {
namespace {

// Computes wavetables by summing sines and plays them back with a phase that runs from 0 to two
// pi. buildInitialTables has to come first, because it sets the step constants that buildTables
// and generate rely on and that start as zero. Both builders finish each table with its
// differences, which generate uses to interpolate between entries. Phase, pitch and sync state
// stay in the LiteralOscillator, so consecutive blocks join up. The casts fix where values are
// rounded to float, and moving one can change the resulting bits.
constexpr float kTwoPiFloat = 6.2831855f;
constexpr double kTwoPi = static_cast<double>(kTwoPiFloat);
constexpr float kLevelScale = -0.01f;
constexpr float kSilent = 50.0f;

// Pairs newly silenced for each table: [first, last], none when first > last.
constexpr int kSilencedFirst[kTableCount] = {1, 24, 16, 8, 2, 1};
// The ranges add up from table to table: table 1 loses pairs 24 to 30, table 2 also 16 to 23,
// table 3 also 8 to 15, and table 4 keeps only pairs 0 and 1. Table 5 silences nothing more and
// equals table 4.
constexpr int kSilencedLast[kTableCount] = {0, 30, 23, 15, 7, 0};

float floatOfBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void differencesOf(LiteralOscillator& oscillator, std::size_t t) {
    const Wavetable& table = oscillator.tables[t];
    Wavetable& differences = oscillator.differenceTables[t];
    for (std::size_t i = 1; i < kTableLength; ++i) {
        differences[i] =
            static_cast<float>(static_cast<double>(table[i]) - static_cast<double>(table[i - 1]));
    }
    // The table is one closed cycle, so the entry before the first is the last.
    differences[0] = table[0] - table[kTableLength - 1];
}

}  // namespace

void buildTables(LiteralOscillator& oscillator, const char* shapeText) {
    HarmonicLevels levels{};
    for (LevelPair& pair : levels) {
        // Levels that the parser does not set stay silent.
        pair.level = kSilent;
    }
    parseWaveText(levels, shapeText != nullptr ? std::string_view(shapeText) : std::string_view());
    for (std::size_t t = 0; t < kTableCount; ++t) {
        // Silencing changes levels for good, so the tables must be built in ascending order.
        for (int j = kSilencedFirst[t]; j <= kSilencedLast[t]; ++j) {
            levels[static_cast<std::size_t>(j)].level = kSilent;
        }
        for (std::size_t i = 0; i < kTableLength; ++i) {
            float entry = 0.0f;
            for (std::size_t j = 0; j < kHarmonicCount; ++j) {
                float level = levels[j].level;
                // One NaN or infinite level would otherwise spoil every entry of the table.
                if (!std::isfinite(level)) {
                    level = kSilent;
                }
                // The product must be rounded to float: 50 then gives exactly -0.5 and an
                // amplitude of exactly 0, where a double would leave a tiny remainder. Level 0
                // gives 0.25.
                const float scaled = level * kLevelScale;
                const double amplitude = (static_cast<double>(scaled) + 0.5) * 0.5;
                const double argument = static_cast<double>(j + 1) *
                                        static_cast<double>(oscillator.radiansPerStep) *
                                        static_cast<double>(i);
                // The sum is rounded to float after each harmonic; keeping it in double until the
                // end could give other bits.
                entry =
                    static_cast<float>(static_cast<double>(entry) + std::sin(argument) * amplitude);
            }
            oscillator.tables[t][i] = entry;
        }
        differencesOf(oscillator, t);
    }
    oscillator.lastPitch = -20.0f;
}

void buildInitialTables(LiteralOscillator& oscillator, const HarmonicAmplitudes& amplitudes) {
    oscillator.radiansPerStep = floatOfBits(0x3C490FDB);
    oscillator.stepsPerRadian = floatOfBits(0x42A2F983);
    // No harmonics are silenced here, so all the tables come out alike.
    for (std::size_t t = 0; t < kTableCount; ++t) {
        for (std::size_t i = 0; i < kTableLength; ++i) {
            float entry = 0.0f;
            for (std::size_t j = 0; j < kHarmonicCount; ++j) {
                const double argument = static_cast<double>((j + 1) * i) *
                                        static_cast<double>(oscillator.radiansPerStep);
                entry = static_cast<float>(static_cast<double>(entry) +
                                           std::sin(argument) * static_cast<double>(amplitudes[j]) *
                                               0.5);
            }
            oscillator.tables[t][i] = entry;
        }
        differencesOf(oscillator, t);
    }
}

void generate(LiteralOscillator& oscillator, const float* pitchIn, const float* syncIn,
              float* output, int32_t offset, int32_t count) {
    if (pitchIn == nullptr || syncIn == nullptr || output == nullptr || count <= 0) {
        return;
    }
    // Pitch is read once, at the first sample of the block; later changes wait for the next block.
    float pitch = pitchIn[offset];
    // A NaN pitch keeps the previous increment and table.
    if (!(pitch == oscillator.lastPitch || std::isnan(pitch))) {
        if (pitch > 0.9f) {
            pitch = 0.9f;
        }
        oscillator.lastPitch = pitch;
        // Pitch 0.5 gives 440 Hz and each 0.1 is an octave: 0.4 gives 220 Hz, and the cap of 0.9
        // about 7040 Hz.
        const double frequency = 440.0 * std::exp2(10.0 * static_cast<double>(pitch) - 5.0);
        oscillator.phaseIncrement = static_cast<float>(
            frequency * static_cast<double>(oscillator.inverseSampleRate) * kTwoPi);
        // Higher pitches take tables that buildTables left with fewer harmonics; 0.65, for
        // example, picks table 2.
        oscillator.tableIndex = pitch < 0.5f   ? 0
                                : pitch < 0.6f ? 1
                                : pitch < 0.7f ? 2
                                : pitch < 0.8f ? 3
                                               : 4;
    }
    for (int32_t n = offset; n < offset + count; ++n) {
        double sum =
            static_cast<double>(oscillator.phase) + static_cast<double>(oscillator.phaseIncrement);
        if (sum >= kTwoPi) {
            sum -= kTwoPi;
        }
        // An increment of a cycle or more: the rest of the division by 2*pi;
        // a sum that is no finite number starts the cycle again.
        if (sum >= kTwoPi) {
            sum = std::fmod(sum, kTwoPi);
        }
        if (!std::isfinite(sum)) {
            sum = 0.0;
        }
        oscillator.phase = static_cast<float>(sum);

        // Only a step from below zero to zero or above restarts the cycle: -0.1 then 0.0 does, 0.0
        // then 0.5 does not. previousSync outlives the block, so a rise between two blocks counts
        // too.
        if (oscillator.previousSync < 0.0f && syncIn[n] >= 0.0f) {
            oscillator.phase = 0.0f;
        }
        oscillator.previousSync = syncIn[n];

        const float position = static_cast<float>(static_cast<double>(oscillator.phase) *
                                                  static_cast<double>(oscillator.stepsPerRadian));
        const float nearest = std::nearbyint(position);
        const float fraction = position - nearest;
        int32_t index = static_cast<int32_t>(nearest);
        // Near the end of the cycle the position can round up to kTableLength, which is entry 0 of
        // the next cycle.
        if (index < 0 || index >= static_cast<int32_t>(kTableLength)) {
            index = 0;
        }
        const auto t = static_cast<std::size_t>(oscillator.tableIndex);
        const auto i = static_cast<std::size_t>(index);
        // The difference leads from entry i - 1 to entry i. Position 9.75 gives i = 10 and
        // fraction -0.25, a quarter of the way back to entry 9; 10.25 continues the same slope
        // past entry 10.
        output[n] = static_cast<float>(static_cast<double>(oscillator.differenceTables[t][i]) *
                                           static_cast<double>(fraction) +
                                       static_cast<double>(oscillator.tables[t][i]));
    }
}

}  // namespace corvane::literal
