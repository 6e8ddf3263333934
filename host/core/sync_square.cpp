// The sync square and the raised pitch.
#include "core/sync_square.h"

#include <algorithm>

#include "core/voice.h"

namespace corvane::host {
namespace {

// Writes a square wave whose phase carries over from one call to the next, and turns a raise in
// octaves into a Pitch value.
constexpr float kHigh = 1.0f;
constexpr float kLow = -1.0f;
constexpr double kSemitonesPerOctave = 12.0;

}  // namespace

void SyncSquare::fill(float* samples, int32_t count, double frequency, double sampleRate) {
    const double step = std::min(frequency, Voice::kTopHz) / sampleRate;
    double phase = phase_;
    for (int32_t i = 0; i < count; ++i) {
        samples[i] = phase < 0.5 ? kHigh : kLow;
        phase += step;
        // Dropping the whole cycles keeps the carried phase below 1.
        phase -= static_cast<int>(phase);
    }
    phase_ = phase;
}

double SyncSquare::raised(double pitch, double octaves) {
    // Two octaves add 2 / 120 * 12 = 0.2, so Pitch 0.5 becomes 0.7.
    return pitch + octaves / Voice::kSemitonesPerUnit * kSemitonesPerOctave;
}

}  // namespace corvane::host
