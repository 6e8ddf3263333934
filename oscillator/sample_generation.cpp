// generate: plays the current table at the block's pitch, restarting the
// cycle on rising sync edges, with linear interpolation between entries.
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

#include "oscillator_module.h"

namespace corvane {
namespace {

// 2*pi rounded to single precision (bits 0x40C90FDB), compared and subtracted
// in double precision.
constexpr double kTwoPi = static_cast<double>(6.2831855f);

constexpr float kHighestPitch = 0.9f;  // 16 times 440 Hz
constexpr double kConcertA = 440.0;    // Hz at pitch 0.5
constexpr double kOctavesPerUnit = 10.0;
constexpr double kOctavesBelowA = 5.0;

// Lowest pitch of tables 1 to 4; below the first, table 0 plays.
constexpr float kTablePitches[] = {0.5f, 0.6f, 0.7f, 0.8f};

int32_t tableForPitch(float pitch) {
    int32_t table = 0;
    for (float lowest : kTablePitches) {
        if (pitch >= lowest) {
            ++table;
        }
    }
    return table;
}

// Brings a phase that one subtraction of 2*pi left out of range back into
// [0, 2*pi); a phase that is no number at all starts the cycle again.
double wrapFully(double phase) {
    if (!std::isfinite(phase)) {
        return 0.0;
    }
    const double wrapped = std::fmod(phase, kTwoPi);
    return wrapped < 0.0 ? wrapped + kTwoPi : wrapped;
}

// Round to nearest, ties to even, as the SSE conversion does in its default mode.
int32_t roundToNearest(float value) {
    return _mm_cvtss_si32(_mm_set_ss(value));
}

}  // namespace

void OscillatorModule::takePitch(float pitch) {
    if (pitch == lastPitch_ || std::isnan(pitch)) {
        return;
    }
    if (pitch > kHighestPitch) {
        pitch = kHighestPitch;
    }
    lastPitch_ = pitch;
    const double frequency =
        kConcertA * std::exp2(kOctavesPerUnit * static_cast<double>(pitch) - kOctavesBelowA);
    phaseIncrement_ =
        static_cast<float>(frequency * static_cast<double>(inverseSampleRate_) * kTwoPi);
    tableIndex_ = tableForPitch(pitch);
}

CorvaneWord OscillatorModule::generateSamples(int32_t offset, int32_t count) {
    const float* const pitch = pitchIn_;
    const float* const sync = syncIn_;
    float* const out = output_;
    if (pitch == nullptr || sync == nullptr || out == nullptr) {
        return 0;
    }
    takePitch(pitch[offset]);
    if (count <= 0) {
        return 0;
    }

    const Wavetable& table = tables_[static_cast<std::size_t>(tableIndex_)];
    const Wavetable& difference = differenceTables_[static_cast<std::size_t>(tableIndex_)];
    const double increment = static_cast<double>(phaseIncrement_);
    const double stepsPerRadian = static_cast<double>(stepsPerRadian_);
    float phase = phase_;
    float previousSync = previousSync_;

    const float* syncSample = sync + offset;
    float* outSample = out + offset;
    for (int32_t n = 0; n < count; ++n) {
        double next = static_cast<double>(phase) + increment;
        if (!(next < kTwoPi)) {
            next -= kTwoPi;
            if (!(next < kTwoPi)) {
                next = wrapFully(next);
            }
        }
        phase = static_cast<float>(next);

        const float syncValue = syncSample[n];
        if (previousSync < 0.0f && syncValue >= 0.0f) {
            phase = 0.0f;
        }
        previousSync = syncValue;

        const float position = static_cast<float>(static_cast<double>(phase) * stepsPerRadian);
        int32_t index = roundToNearest(position);
        const float fraction = position - static_cast<float>(index);
        // Index 512 is entry 0 of the next cycle; the test also keeps any
        // other index inside the table.
        if (static_cast<uint32_t>(index) >= kTableLength) {
            index = 0;
        }
        outSample[n] = static_cast<float>(static_cast<double>(difference[index]) *
                                              static_cast<double>(fraction) +
                                          static_cast<double>(table[index]));
    }

    phase_ = phase;
    previousSync_ = previousSync;
    return 0;
}

extern "C" CorvaneWord generate(void* object, int32_t offset, int32_t count) {
    return static_cast<OscillatorModule*>(AudioModuleBase::fromObject(object))
        ->generateSamples(offset, count);
}

}  // namespace corvane
