// Reads and writes the wave text: one parser, the stored-pair writer and the grid writer.
#include "wave_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace corvane {

const char* const defaultWaveText =
    "(-4.5,2.50)(-4.2,0.0)(-3.9,0.0)(-3.6,0.0)(-3.3,0.0)(-3.0,0.0)(-2.7,0.0)(-2.4,0.0)"
    "(-2.1,0.0)(-1.8,0.0)(-1.5,0.0)(-1.2,0.0)(-0.9,0.0)(-0.6,0.0)(-0.3,0.0)(0.0,0.0)"
    "(0.3,0.0)(0.6,0.0)(0.9,0.0)(1.2,0.0)(1.5,0.0)(1.8,0.0)(2.1,0.0)(2.4,0.0)(2.7,0.0)"
    "(3.0,0.0)(3.3,0.0)(3.6,0.0)(3.9,0.0)(4.2,0.0)(4.5,0.0)";

namespace {

float readField(std::string_view field) {
    std::string copy(field);
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}

}  // namespace

void parseWaveText(HarmonicLevels& levels, std::string_view text) {
    if (text.empty()) {
        text = defaultWaveText;
    }
    std::string_view rest = text;
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        const std::size_t open = rest.find('(');
        const std::size_t comma = rest.find(',');
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos || close == 0) {
            return;
        }
        const std::size_t xBegin = open == std::string_view::npos ? 0 : open + 1;
        const std::size_t xEnd =
            comma == std::string_view::npos || comma < xBegin ? rest.size() : comma;
        const std::size_t yBegin = comma == std::string_view::npos ? 0 : comma + 1;
        const std::size_t yEnd = close < yBegin ? rest.size() : close;
        const float x = readField(rest.substr(xBegin, xEnd - xBegin));
        const float y = readField(rest.substr(yBegin, yEnd - yBegin));
        levels[i].position = static_cast<float>((static_cast<double>(x) + 5.0) * 10.0);
        levels[i].level = static_cast<float>((5.0 - static_cast<double>(y)) * 10.0);
        rest = rest.substr(close + 1);
        if (rest.empty()) {
            return;
        }
    }
}

WaveText formatWaveText(const HarmonicLevels& levels) {
    WaveText text;
    char buffer[128];
    for (const LevelPair& pair : levels) {
        const double x = static_cast<double>(pair.position) * 0.1 - 5.0;
        const double y = 5.0 - static_cast<double>(pair.level) * 0.1;
        std::snprintf(buffer, sizeof buffer, "(%3.1f,%3.1f)", x, y);
        text += buffer;
    }
    return text;
}

void streamWaveText(std::ostream& out, const HarmonicLevels& levels) {
    float x = -4.5f;
    char buffer[128];
    std::string text;
    for (const LevelPair& pair : levels) {
        const int xi = static_cast<int>(static_cast<double>(x) * 100.0);
        const float xr = static_cast<float>(xi * static_cast<double>(0.01f));
        const int yi = static_cast<int>(
            ((100.0 - static_cast<double>(pair.level)) * static_cast<double>(0.1f) - 5.0) * 100.0);
        const float yr = static_cast<float>(yi * static_cast<double>(0.01f));
        std::snprintf(buffer, sizeof buffer, "(%g,%g)", static_cast<double>(xr),
                      static_cast<double>(yr));
        text += buffer;
        x = static_cast<float>(static_cast<double>(x) + static_cast<double>(0.3f));
    }
    out << text;
}

}  // namespace corvane
