// The phase ahead, a stretch at a time, for an increment that runs
// (PhaseSteps::Kind::kRuns) and a block without restarts: from a phase, the
// run's whole groups of four within the phase's binade, then the group of four
// steps after them, taken one by one.
//
// The steps after the run are worked out only when the block goes on past the
// run: a block that ends within one (most of them at low pitches) needs none.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "phase_accumulator.h"

namespace corvane {

class PhaseSegment {
  public:
    PhaseSegment(const PhaseSteps& steps, float phase) {
        float stepInBinade;
        const uint32_t runSteps = steps.runSteps(phase, stepInBinade);
        groups_ = static_cast<int32_t>(runSteps / kWidth);
        const __m128 start = _mm_set1_ps(phase);
        const __m128 step = _mm_set1_ps(stepInBinade);
        first_ = _mm_add_ps(start, _mm_mul_ps(_mm_setr_ps(1.0f, 2.0f, 3.0f, 4.0f), step));
        stride_ = _mm_mul_ps(_mm_set1_ps(4.0f), step);
        phase_ = phase;
        groupStep_ = 4.0f * stepInBinade;
    }

    // Whole groups of four steps in the run; 0 where no run starts.
    int32_t groups() const { return groups_; }
    // The phases of the run's first group, and what each group adds.
    __m128 first() const { return first_; }
    __m128 stride() const { return stride_; }
    // The phase after the first groups of the run (at most groups()): the
    // product is a multiple of the binade's spacing below its top, so it and
    // the sum are exact.
    float phaseAfter(int32_t groups) const {
        return groups == 0 ? phase_ : phase_ + static_cast<float>(groups) * groupStep_;
    }

    // Works out the four phases after the run, for after() and end().
    void stepPastRun(const PhaseSteps& steps) {
        const float increment = steps.increment();
        const float a = stepPhase<true>(phaseAfter(groups_), increment);
        const float b = stepPhase<true>(a, increment);
        const float c = stepPhase<true>(b, increment);
        end_ = stepPhase<true>(c, increment);
        after_ = _mm_setr_ps(a, b, c, end_);
    }
    // The four phases after the run, and the last of them.
    __m128 after() const { return after_; }
    float end() const { return end_; }

  private:
    static constexpr uint32_t kWidth = 4;

    int32_t groups_;
    float phase_;
    float groupStep_;
    float end_ = 0.0f;
    __m128 first_;
    __m128 stride_;
    __m128 after_ = _mm_setzero_ps();
};

}  // namespace corvane
