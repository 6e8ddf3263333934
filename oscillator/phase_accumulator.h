// The phase of the oscillator, advanced by a fixed increment sample after
// sample with its wrap at 2*pi, four samples at a time and, where that gives
// the same bits, without waiting for one sample's phase to start the next.
//
// One step in full: the sum phase + increment in double precision; 2*pi
// subtracted once when the sum is 2*pi or more, and the remainder brought into
// [0, 2*pi) when even that is too much; the result stored as a float.
//
// The usual step is cheaper. A sum of two floats rounded to double and then
// to float is the float sum (a double carries more than twice a float's
// digits plus two), and a float sum below 2*pi means an exact sum below it
// (2*pi is a float and rounding is monotonic), so no wrap is due. For an
// increment of half a cycle or less a wrap is due only from a phase of at
// least pi - half a spacing, where phase - 2*pi is exact; so
// (phase - 2*pi) + increment rounds the exact remainder once, as the double
// subtraction and its rounding do, and its sign tells whether the exact sum
// reached 2*pi when the float sum rounded to 2*pi itself.
//
// Runs. While the phase stays within one binade [2^e, 2^(e+1)), its floats
// are the multiples of the spacing u = 2^(e-23) there. Adding the increment
// to such a multiple and rounding adds the increment rounded to a multiple of
// u, the same amount D every time, unless the increment lies exactly halfway
// between two multiples (then rounding to even alternates). The only binade
// where that tie happens is e = k + 24 for an increment m * 2^k with m odd.
// So from a phase p the next steps are p + D, p + 2D, ... exactly, as long as
// they stay below the binade's top and below 2*pi (no wrap is due then); a
// value computed as p + k * D in floats is below that top exactly when
// p + k * D is.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "four_lanes.h"

namespace corvane {

inline constexpr float kTwoPiRadians = 6.2831855f;  // bits 0x40C90FDB
// The same in double precision, where a step in full and the increment work.
inline constexpr double kTwoPi = kTwoPiRadians;

// One step in full; right for every phase and increment, non-finite ones too
// (a sum that is no finite number starts the cycle again). Seldom needed, so
// kept out of the loops that call it.
[[gnu::noinline]] inline float stepPhaseInFull(float phase, float increment) {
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

// One step as the accumulators take it: the float sum while it stays below
// 2*pi; with kHalfCycleOrLess (an increment of half a cycle or less) the wrap
// in floats; otherwise, and for a sum of exactly 2*pi, the full step.
template <bool kHalfCycleOrLess>
float stepPhase(float phase, float increment) {
    const float next = phase + increment;
    if (next < kTwoPiRadians) {
        return next;
    }
    if (kHalfCycleOrLess && __builtin_expect(next != kTwoPiRadians, 1)) {
        return (phase - kTwoPiRadians) + increment;
    }
    return stepPhaseInFull(phase, increment);
}

// What an accumulator needs to know of its increment, worked out once for
// each new increment rather than in every block.
class PhaseSteps {
  public:
    // How the phase goes: in runs where they pay; step by step with wraps in
    // floats when no binade below 2*pi holds enough steps for a run; step by
    // step with full wraps for an increment of more than half a cycle (which
    // never runs either).
    enum class Kind { kRuns, kSteps, kFullSteps };

    explicit PhaseSteps(float increment = 0.0f)
        : increment_(increment),
          runFloor_(runFloorFor(increment)),
          tieExponent_(tieExponentOf(increment)),
          kind_(!isHalfCycleOrLess(increment) ? Kind::kFullSteps
                : runFloor_ < kTwoPiRadians   ? Kind::kRuns
                                              : Kind::kSteps) {}

    float increment() const { return increment_; }
    // Runs start at this phase or above.
    float runFloor() const { return runFloor_; }
    Kind kind() const { return kind_; }

    // How many steps from phase stay in a run: 0 when the phase is below the
    // run floor, in the tie binade, or at 2*pi or above; otherwise the largest
    // k with phase + k * step below the top of the phase's binade and below
    // 2*pi, where step is the amount each step adds there (stored in step).
    uint32_t runSteps(float phase, float& step) const {
        step = 0.0f;
        if (!(phase >= runFloor_)) {
            return 0;
        }
        const uint32_t bits = bitsOf(phase);
        const uint32_t exponent = bits >> kExponentShift;
        if (exponent == tieExponent_ || !(phase < kTwoPiRadians)) {
            return 0;
        }
        const float first = phase + increment_;
        const uint32_t firstBits = bitsOf(first);
        if ((firstBits >> kExponentShift) != exponent) {
            return 0;
        }
        // Phases, the step and the top counted in spacings of the binade.
        const uint32_t topUnits = exponent == (kTwoPiBits >> kExponentShift)
                                      ? (kTwoPiBits & kSignificandMask) | kImplicitBit
                                      : kBinadeTopUnits;
        const uint32_t phaseUnits = (bits & kSignificandMask) | kImplicitBit;
        const uint32_t firstUnits = (firstBits & kSignificandMask) | kImplicitBit;
        if (firstUnits >= topUnits) {
            return 0;
        }
        step = first - phase;
        const uint32_t stepUnits = firstUnits - phaseUnits;
        return stepUnits == 0 ? kEndlessSteps : (topUnits - phaseUnits - 1) / stepUnits;
    }

  private:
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

    // Binades hold at least this many steps before a run is started in them.
    static constexpr float kStepsWorthARun = 8.0f;
    // No runs among the smallest floats, where the spacing is no normal float.
    static constexpr float kLowestRunPhase = 0x1p-100f;
    static constexpr uint32_t kExponentShift = 23;
    static constexpr uint32_t kSignificandMask = 0x7FFFFF;
    static constexpr uint32_t kImplicitBit = 0x800000;
    // The top of a binade in units of its spacing.
    static constexpr uint32_t kBinadeTopUnits = 0x1000000;
    static constexpr uint32_t kTwoPiBits = __builtin_bit_cast(uint32_t, kTwoPiRadians);
    static constexpr uint32_t kEndlessSteps = 0x7FFFFFFF;

    static bool isHalfCycleOrLess(float increment) {
        return increment <= kTwoPiRadians / 2.0f;  // exact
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
        const uint32_t significand = (bits & kSignificandMask) | kImplicitBit;
        return exponent + static_cast<uint32_t>(__builtin_ctz(significand)) + 1;
    }

    float increment_;
    float runFloor_;
    uint32_t tieExponent_;
    Kind kind_;
};

// The phase sample after sample. kHalfCycleOrLess: the increment is half a
// cycle or less, so wraps are done in floats; otherwise every wrap takes the
// full step. kRuns: runs are tried.
//
// nextFour and next hand out phases and find runs themselves. A loop may
// instead go stretch by stretch: startRun, the run's groups played by the
// loop itself (runNext, runStride, tookRun), one addition a group, then
// stepFour; the run after a stretch is then looked for only when the loop
// goes on.
template <bool kHalfCycleOrLess, bool kRunsTried>
class PhaseAccumulator {
  public:
    static constexpr bool kRuns = kRunsTried;

    PhaseAccumulator(const PhaseSteps& steps, float phase)
        : steps_(steps), increment_(steps.increment()), phase_(phase) {}

    // The phase after the steps taken so far.
    float phase() {
        settle();
        return phase_;
    }

    // The phases after each of the next four steps.
    Float4 nextFour() {
        if (kRuns && runGroups_ > 0) {
            --runGroups_;
            ++runTaken_;
            const Float4 values = runNext_;
            runNext_ = values + runStride_;
            runLast_ = values;
            return values;
        }
        const Float4 values = stepFour();
        startRun();
        return values;
    }

    // One step; with restart, the phase is set to 0 instead.
    float next(bool restart) {
        settle();
        phase_ = restart ? 0.0f : step(phase_);
        return phase_;
    }

    // Four steps one after another, from the end of any run.
    Float4 stepFour() {
        settle();
        const float first = step(phase_);
        const float second = step(first);
        const float third = step(second);
        phase_ = step(third);
        return Float4::of(first, second, third, phase_);
    }

    // Starts a run from the phase so far when its binade is long enough, has
    // no tie and holds at least one more group of four steps below its top;
    // returns its groups (0: no run).
    int32_t startRun() {
        if (!kRuns) {
            return 0;
        }
        settle();
        float stepInBinade;
        const auto groups = static_cast<int32_t>(steps_.runSteps(phase_, stepInBinade) / kWidth);
        if (groups == 0) {
            return 0;
        }
        const Float4 step = Float4::all(stepInBinade);
        runStart_ = phase_;
        runGroupStep_ = 4.0f * stepInBinade;
        runTaken_ = 0;
        runLast_ = Float4::all(phase_);
        runNext_ = Float4::all(phase_) + Float4::of(1.0f, 2.0f, 3.0f, 4.0f) * step;
        runStride_ = Float4::all(4.0f) * step;
        runGroups_ = groups;
        inRun_ = true;
        return groups;
    }
    // The next group of the run, and what each group adds.
    Float4 runNext() const { return runNext_; }
    Float4 runStride() const { return runStride_; }
    // After a loop played groups of the run itself (at most what is left of
    // it): last, the last of them, and next, the group after it.
    void tookRun(int32_t groups, Float4 last, Float4 next) {
        if (kRuns && groups > 0) {
            runGroups_ -= groups;
            runTaken_ += groups;
            runLast_ = last;
            runNext_ = next;
        }
    }

  private:
    float step(float phase) const { return stepPhase<kHalfCycleOrLess>(phase, increment_); }

    // Ends a run: phase_ becomes its last phase. The run's phases are exact,
    // so the last one handed out is the phase itself, with no arithmetic
    // between the run's end and the next step. So is the phase after the
    // first groups of the run: the product is a multiple of the binade's
    // spacing below its top, so it and the sum are exact.
    void settle() {
        if (kRuns && inRun_) {
            if constexpr (RegisterTuning::kRunEndFromLastGroup) {
                phase_ = runLast_.lane3();
            } else if (runTaken_ > 0) {
                phase_ = runStart_ + static_cast<float>(runTaken_) * runGroupStep_;
            }
            runGroups_ = 0;
            inRun_ = false;
        }
    }

    PhaseSteps steps_;
    float increment_;
    float phase_;

    bool inRun_ = false;
    int32_t runGroups_ = 0;
    int32_t runTaken_ = 0;               // groups of the run handed out
    float runStart_ = 0.0f;              // the phase the run started from
    float runGroupStep_ = 0.0f;          // what each group of the run adds
    Float4 runLast_ = Float4::zero();    // lane 3: the run's phase so far
    Float4 runNext_ = Float4::zero();    // the next four phases of the run
    Float4 runStride_ = Float4::zero();  // four steps
};

// Names an accumulator type, for a call that makes its own.
template <typename Accumulator>
struct AccumulatorType {
    using Type = Accumulator;
};

// Calls use with the AccumulatorType of the accumulator that suits the
// increment.
template <typename Use>
auto withAccumulatorType(const PhaseSteps& steps, Use&& use) {
    switch (steps.kind()) {
        case PhaseSteps::Kind::kRuns:
            return use(AccumulatorType<PhaseAccumulator<true, true>>{});
        case PhaseSteps::Kind::kSteps:
            return use(AccumulatorType<PhaseAccumulator<true, false>>{});
        case PhaseSteps::Kind::kFullSteps:
            break;
    }
    return use(AccumulatorType<PhaseAccumulator<false, false>>{});
}

// Calls use with the accumulator that suits the increment, from phase.
template <typename Use>
auto withAccumulator(const PhaseSteps& steps, float phase, Use&& use) {
    return withAccumulatorType(steps, [&steps, phase, &use](auto type) {
        return use(typename decltype(type)::Type(steps, phase));
    });
}

}  // namespace corvane
