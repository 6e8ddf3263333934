// The wave as text: 31 bracketed x,y pairs back to back. One parser, two writers.
// None of them keeps state, so the oscillator and the panel may use them at once.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "harmonic_levels.h"

namespace corvane {

using WaveText = std::string;

// A pure fundamental at half of full scale; read in place of an empty text.
extern const char* const defaultWaveText;

// Updates the pairs the text supplies and leaves the others alone; never fails.
void parseWaveText(HarmonicLevels& levels, std::string_view text);

// "(%3.1f,%3.1f)" of x = position * 0.1 - 5, y = 5 - level * 0.1 for every pair,
// halves rounded away from zero, the same on every C library.
WaveText formatWaveText(const HarmonicLevels& levels);

// The nominal x grid and each level truncated to two decimals, six significant
// digits, written onto the stream.
void streamWaveText(std::ostream& out, const HarmonicLevels& levels);

}  // namespace corvane
