// The computer keyboard as two octaves of a piano, as soft synths map it:
// Z S X D C V G B H N J M on the lower row from C, Q 2 W 3 E R 5 T 6 Y 7 U
// I 9 O 0 P an octave higher; - and = move both rows down and up an octave.
#pragma once

#include <optional>

namespace corvane::live {

class ComputerKeys {
  public:
    static constexpr int kFirstOctaveNote = 48;  // C3 on the lower row
    static constexpr int kMinOctaveShift = -3;
    static constexpr int kMaxOctaveShift = 4;

    // The note of a Qt key code at the current octave, if the key plays one.
    std::optional<int> noteOf(int key) const;
    // True when the key moved the octave.
    bool shiftOctave(int key);
    int octaveShift() const { return octaveShift_; }

  private:
    int octaveShift_ = 0;
};

}  // namespace corvane::live
