// The oscillator's set-up and its tables; the render is inline in wavetable_oscillator.h.
#include "wavetable_oscillator.h"

#include <cmath>

#include "wave/wave_text.h"

namespace corvane {
namespace {

constexpr float kDefaultSampleRate = 44100.0f;  // Hz, for a rate that makes no sense
constexpr float kUnsetPitch = -20.0f;           // below any pitch that is played

// One over the rate, with the default rate standing in for one that is not a
// positive number or whose inverse is not finite.
float inverseOfRate(float rate) {
    if (rate > 0.0f && std::isfinite(rate)) {
        const float inverse = 1.0f / rate;
        if (std::isfinite(inverse)) {
            return inverse;
        }
    }
    return 1.0f / kDefaultSampleRate;
}

}  // namespace

void WavetableOscillator::init(float sampleRate) {
    inverseSampleRate_ = inverseOfRate(sampleRate);
    phase_ = 0.0f;
    lastPitch_ = kUnsetPitch;
    previousSync_ = 0.0f;
    tableIndex_ = 0;
    previousTableIndex_ = 0;
    // The open-time wave: the fundamental alone.
    HarmonicAmplitudes initialAmplitudes{};
    initialAmplitudes[0] = 1.0f;
    radiansPerStep_ = radiansPerTableStep();
    stepsPerRadian_ = tableStepsPerRadian();
    buildAmplitudeTables(initialAmplitudes, radiansPerStep_, tables_);
    compactIndex_ = kNoTable;
    refillPlayedTable();
}

void WavetableOscillator::setWave(std::string_view waveText) {
    // Pairs that a short or malformed text does not reach stay silent.
    HarmonicLevels levels{};
    for (LevelPair& pair : levels) {
        pair.level = kSilentLevel;
    }
    parseWaveText(levels, waveText);
    buildBandLimitedTables(levels, radiansPerStep_, tables_);
    compactIndex_ = kNoTable;  // it holds a table of the wave before
    refillPlayedTable();
    lastPitch_ = kUnsetPitch;
}

void WavetableOscillator::refillPlayedTable() {
    fillPlayedTable(tables_[static_cast<std::size_t>(tableIndex_)], played_);
    playedIndex_ = tableIndex_;
}

}  // namespace corvane
