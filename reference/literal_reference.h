// The table rebuild and the per-sample loop written straight from their
// algorithms, term by term and sample by sample, with the state in members:
// the reference of the benchmarks and the oracle of the bit-identity tests.
#pragma once

#include <cstdint>

#include "oscillator/wavetables.h"

namespace corvane::literal {

// The members of the oscillator that the rebuild and the loop use.
struct LiteralOscillator {
    WavetableSet tables{};
    WavetableSet differenceTables{};
    float lastPitch = -20.0f;
    float phase = 0.0f;
    float phaseIncrement = 0.0f;
    float previousSync = 0.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    float radiansPerStep = 0.0f;
    float stepsPerRadian = 0.0f;
    int32_t tableIndex = 0;
};

// Parses the text (null: empty) and sums every table entry anew, all 31
// harmonics of all six tables; then asks the next block for a new pitch.
void buildTables(LiteralOscillator& oscillator, const char* shapeText);

// The step constants, and the six tables from the amplitudes.
void buildInitialTables(LiteralOscillator& oscillator, const HarmonicAmplitudes& amplitudes);

// One block, as the process function sees it.
void generate(LiteralOscillator& oscillator, const float* pitchIn, const float* syncIn,
              float* output, int32_t offset, int32_t count);

}  // namespace corvane::literal
