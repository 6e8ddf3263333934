// The pixels of a PNG file (what `corvane-host panel` writes) as RGBA bytes
// with alpha 255, the layout of the panel's buffer.
import { readFileSync } from 'node:fs';

import { readPng } from '../support/png.mjs';

export function pngPixels(file) {
  const { width, height, pixels } = readPng(readFileSync(file));
  const rgba = new Uint8Array(width * height * 4);
  pixels.forEach((pixel, i) => {
    rgba.set([(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff, 0xff], i * 4);
  });
  return { width, height, rgba };
}
