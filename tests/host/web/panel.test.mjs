// The page as it opens, and the panel under real mouse input (the
// protocol's mouse and key events): its canvas, a drag across a bar, the
// menus by clicks and keys.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { readPng } from "./media.mjs";
import { panelScreenshot, pixelDifferences } from "./pictures.mjs";
import { hostText, runHost, startRig } from "./rig.mjs";

let rig;
before(async () => { rig = await startRig(); });
after(async () => { await rig?.stop(); });

async function panelScale(page) {
  return Number(await page.evaluate("document.querySelector('#panel').dataset.scale"));
}

// The page's point at the centre of a panel pixel.
async function panelPoint(page, x, y) {
  const box = await page.box("#panel");
  return [box.x + ((x + 0.5) * box.width) / 150, box.y + ((y + 0.5) * box.height) / 100];
}

const waveText = (page) => page.evaluate("document.querySelector('#wave-text').value");
const openMenus = (page) => page.evaluate("document.querySelectorAll('.menu').length");

// The centre of the menu row whose caption is `caption`, in the deepest
// open menu that has one.
async function menuRow(page, caption) {
  return page.evaluate(`(() => {
    const rows = [...document.querySelectorAll('.menu-item')]
      .filter((row) => row.querySelector('.caption').textContent === ${JSON.stringify(caption)});
    const r = rows.at(-1).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  })()`);
}

// The Wave button, where corvane-host play clicks it.
const kWaveButton = [18, 6];

describe("the page as it opens", () => {
  test("loads with no console error and shows the default panel as corvane-host paints it",
       async () => {
    const page = await rig.open();
    assert.deepEqual(page.errors, []);
    assert.equal(await page.evaluate("document.body.dataset.state"), "ready");
    const scale = await panelScale(page);
    assert.ok(scale >= 2, `scale ${scale}`);
    const expected = readPng(runHost(["panel", "--scale", String(scale)], "panel.png"));
    assert.equal(pixelDifferences(await panelScreenshot(page), expected), "");
    assert.equal(await waveText(page), hostText([]));
  });

  test("a phone-sized window shows the whole panel at a whole scale", async () => {
    const page = await rig.open();
    await page.send("Emulation.setDeviceMetricsOverride",
                    { width: 360, height: 640, deviceScaleFactor: 3, mobile: true });
    await rig.open("", { keepStorage: true });
    const box = await page.box("#panel");
    const scale = await panelScale(page);
    assert.ok(box.x >= 0 && box.x + box.width <= 360, `panel from ${box.x} to ${box.x + box.width}`);
    assert.equal(box.width * 3, 150 * scale);
    assert.equal(box.height * 3, 100 * scale);
    // The screenshot is in device pixels: each panel pixel a square of them.
    const expected = readPng(runHost(["panel", "--scale", String(scale)], "panel.png"));
    assert.equal(pixelDifferences(await panelScreenshot(page), expected), "");
  });
});

describe("the panel under the mouse", () => {
  test("a drag up the second bar changes the wave text as in corvane-host", async () => {
    const page = await rig.open();
    const [x1, y1] = await panelPoint(page, 13, 50);
    const [x2, y2] = await panelPoint(page, 13, 20);
    await page.drag(x1, y1, x2, y2, 30);
    assert.equal(await waveText(page), hostText(["drag 13 50 13 20"]));
    assert.deepEqual(page.errors, []);
  });

  test("a drag that leaves the canvas still reaches the panel, which holds the pointer",
       async () => {
    const page = await rig.open();
    // Out past the right edge, back over the eighth bar, released outside.
    await page.mouse("mouseMoved", ...(await panelPoint(page, 13, 50)));
    await page.mouse("mousePressed", ...(await panelPoint(page, 13, 50)));
    await page.mouse("mouseMoved", ...(await panelPoint(page, 200, 50)), { held: true });
    await page.mouse("mouseMoved", ...(await panelPoint(page, 40, 30)), { held: true });
    await page.mouse("mouseReleased", ...(await panelPoint(page, 300, 150)));
    assert.equal(await waveText(page),
                 hostText(["press 13 50", "move 200 50", "move 40 30", "release"]));
  });
});

// Each case opens the Wave menu with a real click, then acts.
const kMenuCases = [
  {
    name: "Wave, then Saw 1, by clicks gives the saw's text",
    async act(page) {
      await page.click(...(await menuRow(page, "Saw 1")));
    },
    script: ["menu Wave/Saw 1"],
  },
  {
    name: "the arrows and Return choose as the pointer does",
    async act(page) {
      // Down past Digital and Sine (the divider is stepped over) to Saw 1.
      const captions = await page.evaluate(`[...document.querySelectorAll('.menu .caption')]
        .map((caption) => caption.textContent)`);
      const saw = captions.indexOf("Saw 1");
      for (let step = 0; step <= saw; ++step) await page.key("ArrowDown", "ArrowDown", 40);
      await page.key("Enter", "Enter", 13);
    },
    script: ["menu Wave/Saw 1"],
  },
  {
    name: "Digital, then Digital 4, by clicks opens the submenu and chooses in it",
    async act(page) {
      await page.click(...(await menuRow(page, "Digital")));
      assert.equal(await openMenus(page), 2, "the submenu opens");
      await page.click(...(await menuRow(page, "Digital 4")));
    },
    script: ["menu Wave/Digital/Digital 4"],
  },
  {
    name: "a grayed item does not choose; Escape then dismisses",
    async act(page) {
      assert.equal(await page.evaluate(`[...document.querySelectorAll('.menu-item')]
        .find((row) => row.textContent.includes('_none_')).getAttribute('aria-disabled')`), "true");
      await page.click(...(await menuRow(page, "_none_")));
      assert.equal(await openMenus(page), 1, "the menu stays open");
      await page.key("Escape", "Escape", 27);
    },
    script: [],
  },
  {
    name: "Escape dismisses the menu without choosing",
    async act(page) { await page.key("Escape", "Escape", 27); },
    script: [],
  },
  {
    name: "a click outside dismisses the menu without choosing",
    async act(page) {
      const box = await page.box("header");
      await page.click(box.x + box.width - 5, box.y + 5);
    },
    script: [],
  },
];

describe("the menus", () => {
  for (const { name, act, script } of kMenuCases) {
    test(name, async () => {
      const page = await rig.open();
      const before = await panelScreenshot(page);
      await page.click(...(await panelPoint(page, ...kWaveButton)));
      assert.equal(await openMenus(page), 1, "the Wave menu opens");
      await act(page);
      assert.equal(await openMenus(page), 0, "the menu closes");
      assert.equal(await waveText(page), hostText(script));
      if (script.length === 0) {
        assert.equal(pixelDifferences(await panelScreenshot(page), before), "");
      }
      assert.deepEqual(page.errors, []);
    });
  }

  test("a submenu shows its checked and grayed items and chooses by the keys", async () => {
    const page = await rig.open();
    await page.click(...(await panelPoint(page, 94, 6)));  // Mode
    await page.click(...(await menuRow(page, "Display")));
    const rows = await page.evaluate(`[...document.querySelectorAll('.menu')].at(-1)
      .querySelectorAll('.menu-item').length`);
    assert.ok(rows >= 5, `${rows} display styles`);
    const checked = await page.evaluate(
      "[...document.querySelectorAll('.menu-item[aria-checked=true] .caption')].map((c) => c.textContent)");
    assert.ok(checked.includes("Gradient"), `checked: ${checked}`);
    // Opening it by a click makes its first row, Gradient, the active one.
    await page.key("ArrowDown", "ArrowDown", 40);  // Solid
    await page.key("Enter", "Enter", 13);
    assert.equal(await openMenus(page), 0);
    const expected = readPng(runHost(["panel", "--style", "2", "--scale",
                                      String(await panelScale(page))], "solid.png"));
    assert.equal(pixelDifferences(await panelScreenshot(page), expected), "");
  });
});
