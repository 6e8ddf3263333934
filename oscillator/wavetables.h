// The six band-limited wavetables of one cycle and their backward differences.
#pragma once

#include <array>
#include <cstddef>

#include "wave/harmonic_levels.h"

namespace corvane {

inline constexpr std::size_t kTableLength = 512;  // entries per cycle
inline constexpr std::size_t kTableCount = 6;

using Wavetable = std::array<float, kTableLength>;
using WavetableSet = std::array<Wavetable, kTableCount>;

// An entry of the table that plays, beside its backward difference, both
// widened to double precision, where the interpolation of a sample computes:
// one aligned load fetches the two, and nothing is left to convert.
struct alignas(16) PlayedEntry {
    double value;
    double difference;
};
using PlayedTable = std::array<PlayedEntry, kTableLength>;

// The same in single precision, half the bytes, widened as it is read: the
// form of a table for the blocks after a pitch picks it, while the played
// table holds another.
struct alignas(8) CompactEntry {
    float value;
    float difference;
};
using CompactTable = std::array<CompactEntry, kTableLength>;

using HarmonicAmplitudes = std::array<float, kHarmonicCount>;

// 2*pi/512 and 512/(2*pi), rounded to single precision.
float radiansPerTableStep();
float tableStepsPerRadian();

// The amplitude that a harmonic of the given level sounds at: +0.25 at level
// 0, silence at 50, -0.25 at 100. A non-finite level counts as silence.
double levelAmplitude(float level);

// Fills all six tables from the levels, each table with fewer high harmonics
// than the one before (table 5 equals table 4). Entry i of a table is the sum
// over the harmonics it keeps of sin((j + 1) * radiansPerStep * i) *
// amplitude, rounded to single precision after every addition.
void buildBandLimitedTables(const HarmonicLevels& levels, float radiansPerStep,
                            WavetableSet& tables);

// Fills all six tables alike with the harmonics at half the given amplitudes.
void buildAmplitudeTables(const HarmonicAmplitudes& amplitudes, float radiansPerStep,
                          WavetableSet& tables);

// The backward difference of entry i, table[i] - table[i - 1] in single
// precision; entry 0 wraps round to entry 511, so that interpolation across
// the end of the cycle keeps its slope.
inline float differenceAt(const Wavetable& table, std::size_t i) {
    return table[i] - table[(i + kTableLength - 1) % kTableLength];
}

// differences[i] = differenceAt(table, i), for every entry.
void fillDifferences(const Wavetable& table, Wavetable& differences);
// The differences of each of the tables.
WavetableSet differencesOf(const WavetableSet& tables);

// The table with its differences, in the form that plays, and compact.
void fillPlayedTable(const Wavetable& table, PlayedTable& played);
void fillCompactTable(const Wavetable& table, CompactTable& compact);

}  // namespace corvane
