// The platform's path of the pitch increment (see pitch_increment.h).
#include "pitch_increment.h"

#include <cmath>

namespace corvane {

// Kept out of line: the fast path's callers need it about once in a million.
[[gnu::noinline]] float platformPitchIncrement(float pitch, float inverseSampleRate) {
    using namespace pitch_detail;
    const double frequency =
        kConcertA * std::exp2(kOctavesPerUnit * static_cast<double>(pitch) - kOctavesBelowA);
    return static_cast<float>(frequency * static_cast<double>(inverseSampleRate) * kTwoPi);
}

}  // namespace corvane
