// Band-limited wavetables: sums of sines from harmonic levels or amplitudes.
#include "wavetables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace corvane {
namespace {

constexpr uint32_t kRadiansPerStepBits = 0x3C490FDB;  // 2*pi/512 as a float
constexpr uint32_t kStepsPerRadianBits = 0x42A2F983;  // 512/(2*pi) as a float

constexpr float kLevelScale = -0.01f;  // level to signed fraction of full scale
constexpr double kAmplitudeCentre = 0.5;
constexpr double kHalf = 0.5;

// Pairs that each table silences on top of those its predecessors silenced.
struct SilencedRange {
    std::size_t first;
    std::size_t last;  // inclusive; first > last silences nothing
};
constexpr std::array<SilencedRange, kTableCount> kNewlySilenced = {{
    {1, 0},    // all 31 harmonics
    {24, 30},  // harmonics 1 to 24
    {16, 23},  // 1 to 16
    {8, 15},   // 1 to 8
    {2, 7},    // 1 and 2
    {1, 0},    // as table 4
}};

float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

float radiansPerTableStep() {
    return floatFromBits(kRadiansPerStepBits);
}
float tableStepsPerRadian() {
    return floatFromBits(kStepsPerRadianBits);
}

double levelAmplitude(float level) {
    if (!std::isfinite(level)) {
        level = kSilentLevel;
    }
    const float signedFraction = level * kLevelScale;
    return (static_cast<double>(signedFraction) + kAmplitudeCentre) * kHalf;
}

void fillDifferences(const Wavetable& table, Wavetable& differences) {
    differences[0] = table[0] - table[kTableLength - 1];
    for (std::size_t i = 1; i < kTableLength; ++i) {
        differences[i] = table[i] - table[i - 1];
    }
}

void buildBandLimitedTables(HarmonicLevels levels, float radiansPerStep, WavetableSet& tables,
                            WavetableSet& differences) {
    const double step = static_cast<double>(radiansPerStep);
    for (std::size_t t = 0; t < kTableCount; ++t) {
        for (std::size_t j = kNewlySilenced[t].first; j <= kNewlySilenced[t].last; ++j) {
            levels[j].level = kSilentLevel;
        }
        std::array<double, kHarmonicCount> amplitudes;
        for (std::size_t j = 0; j < kHarmonicCount; ++j) {
            amplitudes[j] = levelAmplitude(levels[j].level);
        }
        Wavetable& table = tables[t];
        for (std::size_t i = 0; i < kTableLength; ++i) {
            float entry = 0.0f;
            for (std::size_t j = 0; j < kHarmonicCount; ++j) {
                const double argument = static_cast<double>(j + 1) * step * static_cast<double>(i);
                const double term = std::sin(argument) * amplitudes[j];
                entry = static_cast<float>(static_cast<double>(entry) + term);
            }
            table[i] = entry;
        }
        fillDifferences(table, differences[t]);
    }
}

void buildAmplitudeTables(const HarmonicAmplitudes& amplitudes, float radiansPerStep,
                          WavetableSet& tables, WavetableSet& differences) {
    const double step = static_cast<double>(radiansPerStep);
    for (std::size_t t = 0; t < kTableCount; ++t) {
        Wavetable& table = tables[t];
        for (std::size_t i = 0; i < kTableLength; ++i) {
            float entry = 0.0f;
            for (std::size_t j = 0; j < kHarmonicCount; ++j) {
                const double argument = static_cast<double>((j + 1) * i) * step;
                const double term = std::sin(argument) * static_cast<double>(amplitudes[j]) * kHalf;
                entry = static_cast<float>(static_cast<double>(entry) + term);
            }
            table[i] = entry;
        }
        fillDifferences(table, differences[t]);
    }
}

}  // namespace corvane
