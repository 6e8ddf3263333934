// The page's sound: the module's audio side in the page's own worklet,
// rendered through an OfflineAudioContext and compared with corvane-host
// render bit for bit, measured for the harmonic a drag adds, and watched
// for allocations while the panel sets texts as fast as it can.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { readFloatWav } from "./media.mjs";
import { hostText, runHost, startRig } from "./rig.mjs";

let rig;
before(async () => { rig = await startRig(); });
after(async () => { await rig?.stop(); });

// Renders `frames` samples at `rate` through the page's worklet in an
// OfflineAudioContext: the wave text (or the default wave), Pitch held at
// `pitch` and no envelope, as corvane-host render plays.
async function renderInPage(page, { text = null, pitch, rate, frames }) {
  const samples = await page.evaluate(`(async () => {
    const { compile } = await import(new URL("corvane_wasm.js", location.href));
    const { Audio } = await import(new URL("corvane_audio.js", location.href));
    const module = await compile(new URL("corvane.wasm", location.href));
    const context = new OfflineAudioContext(1, ${frames}, ${rate});
    const audio = await Audio.start(context, module);
    const text = ${JSON.stringify(text)};
    if (text !== null) audio.sendText(text);
    audio.holdPitch(true, ${pitch});
    // The port keeps the order: once the stats are back, the worklet has
    // taken every message before them.
    await audio.stats();
    audio.node.connect(context.destination);
    const rendered = await context.startRendering();
    return Array.from(rendered.getChannelData(0));
  })()`);
  return Float32Array.from(samples);
}

// The first sample where two renders differ, or -1.
function firstDifference(got, expected) {
  if (got.length !== expected.length) return Math.min(got.length, expected.length);
  const gotBits = new Uint32Array(got.buffer);
  const expectedBits = new Uint32Array(expected.buffer);
  return gotBits.findIndex((bits, at) => bits !== expectedBits[at]);
}

const kDigital4 = hostText(["menu Wave/Digital/Digital 4"]);
const kBlock = 128;  // the worklet's quantum

describe("the worklet in the page plays corvane-host render's samples", () => {
  const kCases = [];
  for (const [name, text, hostArgs] of [["the default wave", null, []],
                                        ["Digital 4", kDigital4, ["--preset", "Digital 4"]]]) {
    for (const pitch of [0.2, 0.5, 0.85]) {
      kCases.push({ name: `${name} at pitch ${pitch}`, text, pitch,
                    hostArgs: [...hostArgs, "--pitch", String(pitch)] });
    }
  }
  for (const { name, text, pitch, hostArgs } of kCases) {
    test(`${name}, 48000 Hz, blocks of ${kBlock}: bit for bit`, async () => {
      const page = await rig.open();
      const rate = 48000;
      const expected = readFloatWav(runHost(["render", ...hostArgs, "--rate", String(rate),
                                             "--block", String(kBlock), "--seconds", "0.5"],
                                            "render.wav"));
      const got = await renderInPage(page, { text, pitch, rate, frames: expected.length });
      const at = firstDifference(got, expected);
      assert.equal(at, -1, at < 0 ? "" : `sample ${at}: ${got[at]} instead of ${expected[at]}`);
      assert.ok(expected.some((sample) => Math.abs(sample) > 0.1), "the render sounds");
      assert.deepEqual(page.errors, []);
    });
  }
});

// The amplitude of harmonic n of a wave with `period` samples a cycle,
// over whole cycles.
function harmonicAmplitude(samples, { period, n, from, cycles }) {
  let re = 0;
  let im = 0;
  const count = period * cycles;
  for (let t = 0; t < count; ++t) {
    const phase = (2 * Math.PI * n * t) / period;
    re += samples[from + t] * Math.cos(phase);
    im -= samples[from + t] * Math.sin(phase);
  }
  return (2 * Math.hypot(re, im)) / count;
}

describe("a drag changes the sound", () => {
  test("raising the second bar adds the second harmonic at the bar's height", async () => {
    const page = await rig.open();
    const box = await page.box("#panel");
    const at = (x, y) => [box.x + ((x + 0.5) * box.width) / 150,
                          box.y + ((y + 0.5) * box.height) / 100];
    // 440 Hz at 44000 Hz: a cycle of exactly 100 samples, so each harmonic
    // falls on one frequency of the transform.
    const measure = { period: 100, from: 2048, cycles: 40 };
    const render = async () => {
      const text = await page.evaluate("document.querySelector('#wave-text').value");
      return renderInPage(page, { text, pitch: 0.5, rate: 44000, frames: 8192 });
    };
    const before = await render();
    await page.drag(...at(13, 50), ...at(13, 20), 15);
    const after = await render();
    const ratio = (samples) => harmonicAmplitude(samples, { ...measure, n: 2 }) /
                               harmonicAmplitude(samples, { ...measure, n: 1 });
    assert.ok(ratio(before) < 1e-4, `before the drag: ${ratio(before)}`);
    // The text's y is the amplitude: 3.0 for the second bar over the
    // fundamental's 2.5.
    assert.match(await page.evaluate("document.querySelector('#wave-text').value"),
                 /^\(-4\.5,2\.5\)\(-4\.2,3\.0\)/);
    assert.ok(Math.abs(ratio(after) - 3.0 / 2.5) < 0.01, `after the drag: ${ratio(after)}`);
  });
});

describe("the worklet while the panel sets texts as fast as it can", () => {
  test("allocates nothing and its WebAssembly heap does not grow", async () => {
    const page = await rig.open();
    await page.clickElement("#drone");  // the first press starts the sound
    await page.waitFor("window.corvane.sound !== null");
    const stats = () => page.evaluate("window.corvane.sound.audio.stats()");
    const box = await page.box("#panel");
    const at = (x, y) => [box.x + ((x + 0.5) * box.width) / 150,
                          box.y + ((y + 0.5) * box.height) / 100];
    const first = await stats();
    assert.equal(first.sounding, true, "the drone sounds");
    // Drags across every bar, higher and lower by turns: each release is a
    // new text.
    for (let i = 0; i < 20; ++i) {
      const y = i % 2 ? 30 : 70;
      await page.drag(...at(8, y), ...at(146, 100 - y), 6);
    }
    // Then texts set on the panel in a loop with nothing between them, each
    // sent on to the worklet as a drawn one is, until the page has sent the
    // last of them.
    const burst = await page.evaluate(`(async () => {
      const page = window.corvane;
      const texts = [${JSON.stringify(hostText(["menu Wave/Saw 1"]))},
                     ${JSON.stringify(hostText(["menu Wave/Square"]))}];
      const started = performance.now();
      let count = 0;
      for (; count < 2000; ++count) {
        page.panel.setWaveText(texts[count % 2]);
        page.followWave();
      }
      const milliseconds = performance.now() - started;
      while (page.sound.audio.waiting !== null) await new Promise((done) => setTimeout(done, 5));
      return { count, milliseconds };
    })()`);
    assert.equal(burst.count, 2000);
    const last = await stats();
    const quanta = await page.evaluate("window.corvane.sound.context.currentTime * " +
                                       "window.corvane.sound.context.sampleRate / 128");
    assert.ok(quanta > 100, `the context rendered ${quanta} quanta`);
    assert.equal(last.allocations, 0);
    assert.equal(last.heapBytes, first.heapBytes);
    assert.deepEqual(page.errors, []);
  });
});

// The amplitude at `hz` of the samples under a Hann window.
function amplitudeAt(samples, hz, rate) {
  let re = 0;
  let im = 0;
  let weight = 0;
  for (let t = 0; t < samples.length; ++t) {
    const window = 0.5 - 0.5 * Math.cos((2 * Math.PI * t) / (samples.length - 1));
    const phase = (2 * Math.PI * hz * t) / rate;
    re += window * samples[t] * Math.cos(phase);
    im -= window * samples[t] * Math.sin(phase);
    weight += window;
  }
  return (2 * Math.hypot(re, im)) / weight;
}

describe("hard sync", () => {
  test("the mouse wheel over the scope raises the pitch, the note's square holds the period",
       async () => {
    const page = await rig.open();
    await page.clickElement("#drone");
    await page.waitFor("window.corvane.sound !== null");
    await page.clickElement("#sync");
    // What the page's analyser holds of the sound, once the context has
    // played long enough (by its own clock) to fill it with the newest
    // setting.
    const listen = async () => {
      const clock = "window.corvane.sound.context.currentTime";
      const now = await page.evaluate(clock);
      await page.waitFor(`${clock} > ${now} + 0.5`);
      return page.evaluate(`(() => {
        const analyser = window.corvane.sound.analyser;
        const samples = new Float32Array(analyser.fftSize);
        analyser.getFloatTimeDomainData(samples);
        return { samples: Array.from(samples), rate: analyser.context.sampleRate };
      })()`);
    };
    const note = 440;            // the drone's
    const raised = note * 2 ** (6 / 12);  // six notches, a semitone each
    const plain = await listen();
    assert.ok(amplitudeAt(plain.samples, note, plain.rate) > 0.1, "the drone sounds at 440 Hz");
    const scope = await page.box("#scope");
    for (let notch = 0; notch < 6; ++notch) {
      await page.mouse("mouseWheel", scope.x + scope.width / 2, scope.y + scope.height / 2,
                       { deltaY: -100 });
    }
    const synced = await listen();
    // The module's sine now runs at 622 Hz and restarts at every cycle of
    // the 440 Hz square: the sound repeats at 440 Hz and has nothing at 622.
    const at = (hz) => amplitudeAt(synced.samples, hz, synced.rate);
    assert.ok(at(note) > 10 * at(raised), `440 Hz: ${at(note)}, 622 Hz: ${at(raised)}`);
    assert.ok(at(2 * note) > 10 * at(raised), `880 Hz: ${at(2 * note)}`);
    assert.deepEqual(page.errors, []);
  });
});

describe("on a plain static server, not cross-origin isolated", () => {
  let plain;
  before(async () => { plain = await startRig({ isolated: false }); });
  after(async () => { await plain?.stop(); });

  test("the texts reach the worklet by message, and it still plays corvane-host's samples",
       async () => {
    const page = await plain.open();
    assert.equal(await page.evaluate("crossOriginIsolated"), false);
    const rate = 48000;
    const expected = readFloatWav(runHost(["render", "--preset", "Digital 4", "--pitch", "0.5",
                                           "--rate", String(rate), "--block", String(kBlock),
                                           "--seconds", "0.5"], "render.wav"));
    const got = await renderInPage(page, { text: kDigital4, pitch: 0.5, rate,
                                           frames: expected.length });
    assert.equal(firstDifference(got, expected), -1);
    assert.deepEqual(page.errors, []);
  });
});
