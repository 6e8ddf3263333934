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

// An entry of a table beside its backward difference, the two values that
// the interpolation of one sample reads, so that one load fetches both (and
// never from two cache lines).
struct alignas(8) PlayedEntry {
    float value;
    float difference;
};
using PlayedTable = std::array<PlayedEntry, kTableLength>;
using PlayedTableSet = std::array<PlayedTable, kTableCount>;
using HarmonicAmplitudes = std::array<float, kHarmonicCount>;

// 2*pi/512 and 512/(2*pi), rounded to single precision.
float radiansPerTableStep();
float tableStepsPerRadian();

// The amplitude that a harmonic of the given level sounds at: +0.25 at level
// 0, silence at 50, -0.25 at 100. A non-finite level counts as silence.
double levelAmplitude(float level);

// Fills all six tables from the levels, each table with fewer high harmonics
// than the one before (table 5 equals table 4), and their differences.
// Entry i of a table is the sum over the harmonics it keeps of
// sin((j + 1) * radiansPerStep * i) * amplitude, rounded to single precision
// after every addition.
void buildBandLimitedTables(const HarmonicLevels& levels, float radiansPerStep,
                            WavetableSet& tables, WavetableSet& differences);

// Fills all six tables alike with the harmonics at half the given amplitudes.
void buildAmplitudeTables(const HarmonicAmplitudes& amplitudes, float radiansPerStep,
                          WavetableSet& tables, WavetableSet& differences);

// Puts each entry of the tables beside its difference.
void interleaveTables(const WavetableSet& tables, const WavetableSet& differences,
                      PlayedTableSet& played);
// The tables, or their differences, back out of the played layout.
WavetableSet tableValues(const PlayedTableSet& played);
WavetableSet tableDifferences(const PlayedTableSet& played);

// differences[i] = table[i] - table[i - 1]; entry 0 wraps round to entry 511,
// so that interpolation across the end of the cycle keeps its slope.
void fillDifferences(const Wavetable& table, Wavetable& differences);

}  // namespace corvane
