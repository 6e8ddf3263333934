// Wave texts from the page to the audio worklet through a SharedArrayBuffer,
// without locks: the page writes a text into a free slot and then moves the
// written count on; the worklet copies the newest text out and moves the read
// count up to the written one (only the newest text matters). Each side only
// ever stores its own count. Nothing here allocates on the worklet's side.

const SLOTS = 4;
const WRITTEN = 0;  // header words
const READ = 1;
const HEADER_WORDS = 2 + SLOTS;  // the counts, then each slot's length

export class TextRing {
  // The buffer to share between both sides, for texts of capacity bytes.
  static buffer(capacity) {
    return new SharedArrayBuffer(HEADER_WORDS * 4 + SLOTS * capacity);
  }

  constructor(buffer) {
    this.header = new Int32Array(buffer, 0, HEADER_WORDS);
    this.capacity = (buffer.byteLength - HEADER_WORDS * 4) / SLOTS;
    this.slots = [];
    for (let i = 0; i < SLOTS; ++i) {
      this.slots.push(new Uint8Array(buffer, HEADER_WORDS * 4 + i * this.capacity, this.capacity));
    }
  }

  // The page: false when every slot still waits for the worklet, or the
  // text is too long; the caller tries again later.
  push(bytes) {
    const written = Atomics.load(this.header, WRITTEN);
    const read = Atomics.load(this.header, READ);
    if (written - read >= SLOTS || bytes.length > this.capacity) return false;
    const slot = written % SLOTS;
    this.slots[slot].set(bytes);
    Atomics.store(this.header, 2 + slot, bytes.length);
    Atomics.store(this.header, WRITTEN, written + 1);
    return true;
  }

  // The worklet: copies the newest text into target (a Uint8Array of at
  // least capacity bytes) and returns its length; -1 when none is new.
  takeNewest(target) {
    const written = Atomics.load(this.header, WRITTEN);
    const read = Atomics.load(this.header, READ);
    if (written === read) return -1;
    const slot = (written - 1) % SLOTS;
    const length = Atomics.load(this.header, 2 + slot);
    const source = this.slots[slot];
    for (let i = 0; i < length; ++i) target[i] = source[i];
    Atomics.store(this.header, READ, written);
    return length;
  }
}
