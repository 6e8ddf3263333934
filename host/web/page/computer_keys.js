// The computer keyboard as two octaves of a piano, the layout of the live
// host: Z S X D C V G B H N J M on the lower row from C3 (and , L . ; / on
// above it), Q 2 W 3 E R 5 T 6 Y 7 U I 9 O 0 P from C4; - and = move both
// rows an octave down and up. Keys are read by their place on the keyboard
// (KeyboardEvent.code), so other layouts play the same piano.

const kSemitoneOfCode = {
  KeyZ: 0, KeyS: 1, KeyX: 2, KeyD: 3, KeyC: 4, KeyV: 5, KeyG: 6, KeyB: 7,
  KeyH: 8, KeyN: 9, KeyJ: 10, KeyM: 11, Comma: 12, KeyL: 13, Period: 14, Semicolon: 15,
  Slash: 16, KeyQ: 12, Digit2: 13, KeyW: 14, Digit3: 15, KeyE: 16, KeyR: 17, Digit5: 18,
  KeyT: 19, Digit6: 20, KeyY: 21, Digit7: 22, KeyU: 23, KeyI: 24, Digit9: 25, KeyO: 26,
  Digit0: 27, KeyP: 28,
};

const kFirstOctaveNote = 48;  // C3 on the lower row
const kMinOctaveShift = -3;
const kMaxOctaveShift = 4;
const kSemitonesPerOctave = 12;
const kHighestNote = 127;

export class ComputerKeys {
  constructor() {
    this.octaveShift = 0;
  }

  // The note a key plays at the current octave, or null.
  noteOf(code) {
    const semitone = kSemitoneOfCode[code];
    if (semitone === undefined) return null;
    const note = kFirstOctaveNote + this.octaveShift * kSemitonesPerOctave + semitone;
    return note >= 0 && note <= kHighestNote ? note : null;
  }

  // True when the key moved the octave.
  shiftOctave(code) {
    if (code === "Minus" && this.octaveShift > kMinOctaveShift) {
      --this.octaveShift;
      return true;
    }
    if (code === "Equal" && this.octaveShift < kMaxOctaveShift) {
      ++this.octaveShift;
      return true;
    }
    return false;
  }
}
