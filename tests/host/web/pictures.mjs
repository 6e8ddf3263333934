// The panel's picture on the page, and how two pictures differ.
import { readPng } from "./media.mjs";

// The canvas as the screen shows it, in device pixels. Chromium draws it
// from the device pixel its place in CSS pixels falls in, so the clip
// starts there too.
export async function panelScreenshot(page) {
  const ratio = await page.evaluate("devicePixelRatio");
  const box = await page.box("#panel");
  const snap = (value) => Math.floor(value * ratio + 1e-6) / ratio;
  return readPng(await page.screenshot({ ...box, x: snap(box.x), y: snap(box.y) }));
}

// Differences between two pictures: "" when they are the same, else a count
// and the first few pixels.
export function pixelDifferences(got, expected, limit = 5) {
  if (got.width !== expected.width || got.height !== expected.height) {
    return `${got.width}x${got.height} instead of ${expected.width}x${expected.height}`;
  }
  const lines = [];
  let count = 0;
  const hex = (value) => value.toString(16).padStart(6, "0");
  for (let p = 0; p < got.pixels.length; ++p) {
    if (got.pixels[p] !== expected.pixels[p] && ++count <= limit) {
      lines.push(`${p % got.width},${Math.floor(p / got.width)}: ` +
                 `${hex(got.pixels[p])} instead of ${hex(expected.pixels[p])}`);
    }
  }
  return count ? [`${count} pixels differ`, ...lines].join("\n") : "";
}
