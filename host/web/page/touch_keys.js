// A row of piano keys on the screen, for a phone or a mouse: an octave from
// C4, moved with the computer keyboard's octave. A key sounds while it is
// pressed.

const kNames = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "C"];
const kFirstNote = 60;  // C4
const kSemitonesPerOctave = 12;

export class TouchKeys {
  // octaveShift() gives the octave; noteOn(note) and noteOff(note) play.
  constructor(row, { octaveShift, noteOn, noteOff }) {
    this.held = new Map();  // pointerId → note
    kNames.forEach((name, semitone) => {
      const key = document.createElement("button");
      key.type = "button";
      key.className = name.includes("#") ? "key black" : "key white";
      key.textContent = name;
      key.setAttribute("aria-label", `${name}, ${semitone} semitones above C`);
      key.addEventListener("pointerdown", (event) => {
        event.preventDefault();
        const note = kFirstNote + octaveShift() * kSemitonesPerOctave + semitone;
        this.held.set(event.pointerId, note);
        noteOn(note);
      });
      const release = (event) => {
        if (!this.held.has(event.pointerId)) return;
        noteOff(this.held.get(event.pointerId));
        this.held.delete(event.pointerId);
      };
      for (const type of ["pointerup", "pointercancel", "pointerleave"]) {
        key.addEventListener(type, release);
      }
      row.append(key);
    });
  }
}
