// Hard sync as a host plays it: a square at the note's frequency into the
// module's Sync pin, with the module's own pitch raised above the note.
#pragma once

#include <cstdint>

namespace corvane::host {

class SyncSquare {
  public:
    // The raise at its full amount, above the note.
    static constexpr double kMostRaiseOctaves = 2.0;

    // count samples of the square, high for the first half of each cycle.
    // Above the module's top the square would cut its wave short, with an
    // offset of the part left out: it is held at Voice::kTopHz instead.
    void fill(float* samples, int32_t count, double frequency, double sampleRate);

    // The Pitch value `octaves` above `pitch` (one volt per octave).
    static double raised(double pitch, double octaves);

  private:
    double phase_ = 0.0;  // cycles, 0 to 1
};

}  // namespace corvane::host
