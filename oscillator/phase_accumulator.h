// The phase of the oscillator, advanced by a fixed increment sample after
// sample with its wrap at 2*pi, and many samples at once where that gives the
// same bits.
//
// One step in full: the sum phase + increment in double precision; 2*pi
// subtracted once when the sum is 2*pi or more, and the remainder brought into
// [0, 2*pi) when even that is too much; the result stored as a float.
//
// The usual step is cheaper. A sum of two floats rounded to double and then
// to float is the float sum (a double carries more than twice a float's
// digits plus two), and a float sum below 2*pi means an exact sum below it
// (2*pi is a float and rounding is monotonic), so no wrap is due.
//
// Runs. While the phase stays within one binade [2^e, 2^(e+1)), its floats
// are the multiples of the spacing u = 2^(e-23) there. Adding the increment
// to such a multiple and rounding adds the increment rounded to a multiple of
// u, the same amount D every time, unless the increment lies exactly halfway
// between two multiples (then rounding to even alternates). The only binade
// where that tie happens is e = k + 24 for an increment m * 2^k with m odd.
// So from a phase p the next steps are p + D, p + 2D, ... exactly, as long as
// they stay below the binade's top (and below 2*pi, so that no wrap is due),
// and they are computed independently of each other.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace corvane {

inline constexpr float kTwoPiRadians = 6.2831855f;  // bits 0x40C90FDB

// One step in full; right for every phase and increment, non-finite ones too
// (a sum that is no finite number starts the cycle again).
inline float stepPhaseInFull(float phase, float increment) {
    constexpr double kTwoPi = static_cast<double>(kTwoPiRadians);
    double next = static_cast<double>(phase) + static_cast<double>(increment);
    if (!(next < kTwoPi)) {
        next -= kTwoPi;
        if (!(next < kTwoPi)) {
            if (std::isfinite(next)) {
                next = std::fmod(next, kTwoPi);
                if (next < 0.0) {
                    next += kTwoPi;
                }
            } else {
                next = 0.0;
            }
        }
    }
    return static_cast<float>(next);
}

// One step, the same bits as stepPhaseInFull.
inline float stepPhase(float phase, float increment) {
    const float next = phase + increment;
    if (next < kTwoPiRadians) {
        return next;
    }
    return stepPhaseInFull(phase, increment);
}

class PhaseAccumulator {
  public:
    // Room that advance needs after the phases it writes.
    static constexpr int32_t kSpare = 3;

    explicit PhaseAccumulator(float increment)
        : increment_(increment),
          runFloor_(runFloorFor(increment)),
          tieExponent_(tieExponentOf(increment)) {}

    // Writes the phase after each of count steps into phases[0 .. count - 1]
    // (phases[count .. count + kSpare - 1] may be overwritten) and leaves the
    // last one in phase.
    void advance(float& phase, float* phases, int32_t count) const {
        float current = phase;
        int32_t n = 0;
        while (n < count) {
            if (current >= runFloor_) {
                const Run run = runFrom(current);
                if (run.steps > 0) {
                    const int32_t length = std::min(run.steps, count - n);
                    writeRun(current, run.step, phases + n, length);
                    current += static_cast<float>(length) * run.step;
                    n += length;
                    if (n == count) {
                        break;
                    }
                }
            }
            // Short binades, the step that leaves a binade, the wrap, ties.
            do {
                current = stepPhase(current, increment_);
                phases[n++] = current;
            } while (n < count && !(current >= runFloor_));
        }
        phase = current;
    }

  private:
    struct Run {
        float step = 0.0f;
        int32_t steps = 0;  // steps from the phase that stay in its binade
    };

    // Binades hold at least this many steps before a run is tried in them.
    static constexpr float kStepsWorthARun = 8.0f;
    // No runs among the smallest floats, where the spacing is no normal float.
    static constexpr float kLowestRunPhase = 0x1p-100f;
    static constexpr uint32_t kExponentShift = 23;
    static constexpr uint32_t kSignificandMask = 0x7FFFFF;
    static constexpr uint32_t kImplicitBit = 0x800000;

    static uint32_t bitsOf(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static float fromBits(uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The smallest power of two that holds kStepsWorthARun steps; infinity
    // (no runs) for an increment that is not a finite number of a cycle or less.
    static float runFloorFor(float increment) {
        if (!(increment >= 0.0f && increment <= kTwoPiRadians)) {
            return std::numeric_limits<float>::infinity();
        }
        const float span = increment * kStepsWorthARun;
        if (span <= kLowestRunPhase) {
            return kLowestRunPhase;
        }
        uint32_t bits = bitsOf(span);
        if ((bits & kSignificandMask) != 0) {
            bits = (bits & ~kSignificandMask) + kImplicitBit;
        }
        return fromBits(bits);
    }

    // The biased exponent of the binade where the increment falls halfway
    // between two floats; 0 (no binade that runs use) when there is none.
    static uint32_t tieExponentOf(float increment) {
        const uint32_t bits = bitsOf(increment);
        const uint32_t exponent = bits >> kExponentShift;
        if (!(increment > 0.0f) || exponent == 0 || exponent >= 0xFF) {
            return 0;
        }
        uint32_t significand = (bits & kSignificandMask) | kImplicitBit;
        uint32_t trailingZeros = 0;
        while ((significand & 1u) == 0) {
            significand >>= 1;
            ++trailingZeros;
        }
        return exponent + trailingZeros + 1;
    }

    // The run that starts at a phase of at least runFloor_.
    Run runFrom(float phase) const {
        Run run;
        const uint32_t exponent = bitsOf(phase) >> kExponentShift;
        if (exponent == tieExponent_) {
            return run;
        }
        const float top = std::min(fromBits((exponent + 1) << kExponentShift), kTwoPiRadians);
        const float first = phase + increment_;
        if (!(first < top)) {
            return run;
        }
        run.step = first - phase;
        if (run.step == 0.0f) {
            run.steps = std::numeric_limits<int32_t>::max();
            return run;
        }
        // Spacings to the top and per step: whole numbers below 2^24.
        const float perSpacing = fromBits((2 * 127 + kExponentShift - exponent) << kExponentShift);
        const auto room = static_cast<int32_t>((top - phase) * perSpacing);
        const auto units = static_cast<int32_t>(run.step * perSpacing);
        run.steps = (room - 1) / units;
        return run;
    }

    // phases[k] = phase + (k + 1) * step, exact for every k below the run's
    // length; writes whole groups of four.
    static void writeRun(float phase, float step, float* phases, int32_t length) {
        const __m128 start = _mm_set1_ps(phase);
        const __m128 stride = _mm_set1_ps(step);
        const __m128 four = _mm_set1_ps(4.0f);
        __m128 multiple = _mm_setr_ps(1.0f, 2.0f, 3.0f, 4.0f);
        for (int32_t k = 0; k < length; k += 4) {
            _mm_storeu_ps(phases + k, _mm_add_ps(start, _mm_mul_ps(multiple, stride)));
            multiple = _mm_add_ps(multiple, four);
        }
    }

    float increment_;
    float runFloor_;
    uint32_t tieExponent_;
};

}  // namespace corvane
