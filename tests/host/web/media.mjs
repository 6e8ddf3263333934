// Reading what the tests compare: mono 32-bit float WAV files, and the PNG
// pictures of the shared reader.
export { readPng } from "../../support/png.mjs";

// The samples of a mono 32-bit float WAV file.
export function readFloatWav(bytes) {
  for (let at = 12; at + 8 <= bytes.length; ) {
    const id = bytes.toString("latin1", at, at + 4);
    const length = bytes.readUInt32LE(at + 4);
    if (id === "data") {
      const copy = Buffer.from(bytes.subarray(at + 8, at + 8 + length));
      return new Float32Array(copy.buffer, copy.byteOffset, length / 4);
    }
    at += 8 + length + (length & 1);
  }
  throw new Error("no data chunk");
}
