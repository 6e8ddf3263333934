// The phase ahead, a stretch at a time, for an increment that runs
// (PhaseSteps::Kind::kRuns) and a block without restarts: from a phase, the
// run's whole groups of four within the phase's binade, then the group of four
// steps after them, taken one by one.
//
// The steps after the run are worked out only when the block goes on past the
// run: a block that ends within one (most of them at low pitches) needs none.
#pragma once

#include <cstdint>

#include "four_lanes.h"
#include "phase_accumulator.h"

namespace corvane {

class PhaseSegment : public PhaseRun {
  public:
    PhaseSegment(const PhaseSteps& steps, float phase) : PhaseRun(steps, phase) {}

    // Works out the four phases after the run, for after() and end(), from
    // the phase after the run's groups.
    void stepPastRun(const PhaseSteps& steps, float runEnd) {
        const float increment = steps.increment();
        const float a = stepPhase<true>(runEnd, increment);
        const float b = stepPhase<true>(a, increment);
        const float c = stepPhase<true>(b, increment);
        end_ = stepPhase<true>(c, increment);
        after_ = Float4::of(a, b, c, end_);
    }
    // The four phases after the run, and the last of them.
    Float4 after() const { return after_; }
    float end() const { return end_; }

  private:
    float end_ = 0.0f;
    Float4 after_ = Float4::zero();
};

}  // namespace corvane
