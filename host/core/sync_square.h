// Hard sync as a player hears it: a square at the note's frequency into the
// module's Sync input, while the module's own pitch is raised above the note
// (the mod wheel, the mouse wheel), so that each rise of the square cuts the
// raised wave short.
#pragma once

#include <cstdint>

namespace corvane::host {

class SyncSquare {
  public:
    static constexpr float kHigh = 1.0f;
    static constexpr float kLow = -1.0f;
    // A raise of 1 lifts the module's pitch this far above the note.
    static constexpr double kRaiseOctaves = 2.0;

    // The next frames samples of the square, from where the last call ended.
    // Above the module's top (Voice::kTopHz) the square would cut its wave
    // short, with an offset of the part left out: it is held at the top.
    void fill(float* buffer, int32_t frames, double frequency, double sampleRate);

    // The Pitch value of the note raised by `raise` (0 to 1) × kRaiseOctaves.
    static double raisedPitch(double pitch, float raise);

  private:
    double phase_ = 0.0;  // cycles of the square, 0 to 1
};

}  // namespace corvane::host
