// A wave text and the levels it stands for, each as a value: what the grid
// writer streams for a set of levels, and what the reader makes of a text.
#pragma once

#include <sstream>
#include <string>

#include "wave/wave_text.h"

namespace corvane::testing {

inline HarmonicLevels parsed(const std::string& text) {
    HarmonicLevels levels{};
    parseWaveText(levels, text);
    return levels;
}

inline std::string streamed(const HarmonicLevels& levels) {
    std::ostringstream out;
    streamWaveText(out, levels);
    return out.str();
}

}  // namespace corvane::testing
