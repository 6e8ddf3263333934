// Reads and writes the wave text: one parser, the stored-pair writer and the grid writer.
#include "wave_text.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "decimal_format.h"
#include "decimal_scan.h"
#include "saturating_cast.h"

namespace corvane {

const char* const defaultWaveText =
    "(-4.5,2.50)(-4.2,0.0)(-3.9,0.0)(-3.6,0.0)(-3.3,0.0)(-3.0,0.0)(-2.7,0.0)(-2.4,0.0)"
    "(-2.1,0.0)(-1.8,0.0)(-1.5,0.0)(-1.2,0.0)(-0.9,0.0)(-0.6,0.0)(-0.3,0.0)(0.0,0.0)"
    "(0.3,0.0)(0.6,0.0)(0.9,0.0)(1.2,0.0)(1.5,0.0)(1.8,0.0)(2.1,0.0)(2.4,0.0)(2.7,0.0)"
    "(3.0,0.0)(3.3,0.0)(3.6,0.0)(3.9,0.0)(4.2,0.0)(4.5,0.0)";

namespace {

// The text grid runs from -5 to 5; positions and levels are percent, ten per grid unit.
constexpr double kGridHalf = 5.0;
constexpr double kPercentPerUnit = 10.0;
constexpr double kUnitPerPercent = 0.1;

// The grid writer's single-precision constants and its scale of two decimals.
constexpr float kGridStartX = -4.5f;
constexpr float kGridStepX = 0.3f;
constexpr float kTenth = 0.1f;
constexpr float kHundredth = 0.01f;
constexpr double kFullLevel = 100.0;
constexpr double kHundredthsPerUnit = 100.0;

constexpr std::size_t kNotFound = std::string_view::npos;

float readField(std::string_view field) {
    return static_cast<float>(scanDecimal(field).value);
}

// [begin, end) of a field that starts after the opening character and stops before the
// closing one; without an opening character it starts at 0, and without a closing one
// after its start it runs to the end.
std::string_view cutField(std::string_view rest, std::size_t opening, std::size_t closing) {
    const std::size_t begin = opening == kNotFound ? 0 : opening + 1;
    const std::size_t end = closing == kNotFound || closing < begin ? rest.size() : closing;
    return rest.substr(begin, end - begin);
}

void appendPair(std::string& text, double x, double y, void (*append)(std::string&, double)) {
    text += '(';
    append(text, x);
    text += ',';
    append(text, y);
    text += ')';
}

}  // namespace

void parseWaveText(HarmonicLevels& levels, std::string_view text) {
    std::string_view rest = text.empty() ? std::string_view(defaultWaveText) : text;
    for (LevelPair& pair : levels) {
        const std::size_t open = rest.find('(');
        const std::size_t comma = rest.find(',');
        const std::size_t close = rest.find(')');
        if (close == kNotFound || close == 0) {
            return;
        }
        const float x = readField(cutField(rest, open, comma));
        const float y = readField(cutField(rest, comma, close));
        pair.position = static_cast<float>((static_cast<double>(x) + kGridHalf) * kPercentPerUnit);
        pair.level = static_cast<float>((kGridHalf - static_cast<double>(y)) * kPercentPerUnit);
        rest.remove_prefix(close + 1);
        if (rest.empty()) {
            return;
        }
    }
}

WaveText formatWaveText(const HarmonicLevels& levels) {
    WaveText text;
    for (const LevelPair& pair : levels) {
        const double x = static_cast<double>(pair.position) * kUnitPerPercent - kGridHalf;
        const double y = kGridHalf - static_cast<double>(pair.level) * kUnitPerPercent;
        appendPair(text, x, y, appendFixedOneDecimal);
    }
    return text;
}

void streamWaveText(std::ostream& out, const HarmonicLevels& levels) {
    std::string text;
    float x = kGridStartX;
    for (const LevelPair& pair : levels) {
        const std::int32_t xi = saturatingTrunc(static_cast<double>(x) * kHundredthsPerUnit);
        const float xr = static_cast<float>(xi * static_cast<double>(kHundredth));
        const double y =
            (kFullLevel - static_cast<double>(pair.level)) * static_cast<double>(kTenth) -
            kGridHalf;
        const std::int32_t yi = saturatingTrunc(y * kHundredthsPerUnit);
        const float yr = static_cast<float>(yi * static_cast<double>(kHundredth));
        appendPair(text, xr, yr, appendGeneralSix);
        x = static_cast<float>(static_cast<double>(x) + static_cast<double>(kGridStepX));
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace corvane
