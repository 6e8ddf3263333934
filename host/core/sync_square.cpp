// The sync square and the raised pitch.
#include "core/sync_square.h"

#include <algorithm>

#include "core/voice.h"

namespace corvane::host {
namespace {

constexpr double kSemitonesPerOctave = 12.0;
constexpr double kHighPart = 0.5;  // of each cycle

}  // namespace

void SyncSquare::fill(float* buffer, int32_t frames, double frequency, double sampleRate) {
    const double step = std::min(frequency, Voice::kTopHz) / sampleRate;
    for (int32_t i = 0; i < frames; ++i) {
        buffer[i] = phase_ < kHighPart ? kHigh : kLow;
        phase_ += step;
        phase_ -= static_cast<int>(phase_);
    }
}

double SyncSquare::raisedPitch(double pitch, float raise) {
    return pitch + raise * kRaiseOctaves / Voice::kSemitonesPerUnit * kSemitonesPerOctave;
}

}  // namespace corvane::host
