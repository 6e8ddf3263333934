// Notes from the computer keyboard, laid out as in the live host, and from
// the piano keys on the screen reach the worklet: the note it sounds is read
// back from the audio side.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startRig } from "./rig.mjs";

let rig;
before(async () => { rig = await startRig(); });
after(async () => { await rig?.stop(); });

const hzOfNote = (note) => 440 * 2 ** ((note - 69) / 12);

// What the worklet says once the sound is on: { frequency, sounding }.
async function audioState(page) {
  return page.evaluate("window.corvane.sound.audio.stats()");
}

async function waitForState(page, wanted, what) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const state = await audioState(page);
    if (wanted(state)) return state;
    if (Date.now() > deadline) throw new Error(`${what}: ${JSON.stringify(state)}`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

// [DOM key, code] pairs: octave keys first, then the key held.
const kKeyCases = [
  { keys: [["z", "KeyZ"]], note: 48 },
  { keys: [["m", "KeyM"]], note: 59 },
  { keys: [["/", "Slash"]], note: 64 },
  { keys: [["q", "KeyQ"]], note: 60 },
  { keys: [["2", "Digit2"]], note: 61 },
  { keys: [["p", "KeyP"]], note: 76 },
  { octave: [["=", "Equal"]], keys: [["z", "KeyZ"]], note: 60 },
  { octave: [["-", "Minus"], ["-", "Minus"]], keys: [["q", "KeyQ"]], note: 36 },
];

describe("the keys", () => {
  for (const { octave = [], keys, note } of kKeyCases) {
    const name = [...octave, ...keys].map(([, code]) => code).join(", ");
    test(`${name} plays note ${note}, and letting go ends it`, async () => {
      const page = await rig.open();
      await page.clickElement("#start");
      await page.waitFor("window.corvane.sound !== null");
      for (const [key, code] of octave) await page.key(key, code);
      for (const [key, code] of keys) await page.keyDown(key, code);
      const held = await waitForState(page, (state) => state.sounding, "no note sounds");
      assert.ok(Math.abs(held.frequency / hzOfNote(note) - 1) < 1e-4,
                `${held.frequency} Hz instead of ${hzOfNote(note)}`);
      for (const [key, code] of keys) await page.keyUp(key, code);
      await waitForState(page, (state) => !state.sounding, "the note goes on");
      assert.deepEqual(page.errors, []);
    });
  }

  test("a piano key on the screen sounds while it is pressed, an octave up after =", async () => {
    const page = await rig.open();
    await page.key("=", "Equal");
    const key = await page.evaluate(`(() => {
      const r = [...document.querySelectorAll('#touch-keys .key')]
        .find((k) => k.textContent === 'A').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    })()`);
    await page.mouse("mouseMoved", ...key);
    await page.mouse("mousePressed", ...key);
    await page.waitFor("window.corvane.sound !== null");
    const held = await waitForState(page, (state) => state.sounding, "no note sounds");
    assert.ok(Math.abs(held.frequency / hzOfNote(81) - 1) < 1e-4, `${held.frequency} Hz`);
    await page.mouse("mouseReleased", ...key);
    await waitForState(page, (state) => !state.sounding, "the note goes on");
    assert.deepEqual(page.errors, []);
  });

  test("keys typed into the wave text play nothing", async () => {
    const page = await rig.open();
    await page.clickElement("#start");
    await page.waitFor("window.corvane.sound !== null");
    await page.clickElement("#wave-text");
    await page.keyDown("z", "KeyZ");
    await new Promise((done) => setTimeout(done, 200));
    assert.equal((await audioState(page)).sounding, false);
    await page.keyUp("z", "KeyZ");
  });
});
