// The page as it opens, and the panel under real mouse input: its canvas,
// a drag across the bars, the menus by clicks and keys.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { readPng } from "./media.mjs";
import { runHost, startRig } from "./rig.mjs";

let rig;
before(async () => { rig = await startRig(); });
after(async () => { await rig?.stop(); });

// Differences between two pictures, as "x,y: got expected" lines.
function pixelDifferences(got, expected, limit = 5) {
  assert.equal(`${got.width}x${got.height}`, `${expected.width}x${expected.height}`);
  const lines = [];
  let count = 0;
  for (let p = 0; p < got.pixels.length; ++p) {
    if (got.pixels[p] !== expected.pixels[p]) {
      if (++count <= limit) {
        const hex = (value) => value.toString(16).padStart(6, "0");
        lines.push(`${p % got.width},${Math.floor(p / got.width)}: ` +
                   `${hex(got.pixels[p])} instead of ${hex(expected.pixels[p])}`);
      }
    }
  }
  return count ? [`${count} pixels differ`, ...lines].join("\n") : "";
}

async function panelScreenshot(page) {
  const box = await page.box("#panel");
  return readPng(await page.screenshot(box));
}

describe("the page as it opens", () => {
  test("loads with no console error and shows the default panel as corvane-host paints it",
       async () => {
    const page = await rig.open();
    assert.deepEqual(page.errors, []);
    assert.equal(await page.evaluate("document.body.dataset.state"), "ready");
    const scale = Number(await page.evaluate("document.querySelector('#panel').dataset.scale"));
    assert.ok(scale >= 1, `scale ${scale}`);
    const expected = readPng(runHost(["panel", "--scale", String(scale)], "panel.png"));
    assert.equal(pixelDifferences(await panelScreenshot(page), expected), "");
  });
});
