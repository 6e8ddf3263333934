// The audio side of corvane.wasm through worklet.js: texts while it plays
// without an allocation, the notes and the envelope, the drone, and sync.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { loadProcessor, makeProcessor, renderFrames, send } from './worklet_scope.mjs';

const RATE = 48000;
const QUANTUM = 128;
const module = new WebAssembly.Module(readFileSync(process.env.CORVANE_WASM));
const scripts = join(process.env.CORVANE_WORKLET, '..');
const { Panel } = await import(pathToFileURL(join(scripts, 'corvane_wasm.js')));
const { TextRing } = await import(pathToFileURL(join(scripts, 'text_ring.js')));
const Processor = await loadProcessor(pathToFileURL(process.env.CORVANE_WORKLET), RATE);

function presetBytes(caption) {
  const panel = new Panel(module);
  panel.mouseDown(18, 6);
  const all = (items) => items.flatMap((item) => [item, ...(item.items ? all(item.items) : [])]);
  assert.ok(panel.answerMenu(all(panel.pendingMenu().items).find((item) => item.text === caption).id));
  return panel.waveBytes();
}

function stats(processor) {
  send(processor, { type: 'stats' });
  return processor.port.sent.at(-1);
}

function bitsEqual(a, b) {
  return Buffer.compare(Buffer.from(a.buffer, a.byteOffset, a.byteLength),
    Buffer.from(b.buffer, b.byteOffset, b.byteLength)) === 0;
}

// The magnitude of the frequency in the samples (Goertzel), per sample.
function magnitudeAt(samples, hz) {
  const coefficient = 2 * Math.cos((2 * Math.PI * hz) / RATE);
  let previous = 0;
  let beforeThat = 0;
  for (const sample of samples) {
    const next = sample + coefficient * previous - beforeThat;
    beforeThat = previous;
    previous = next;
  }
  const power = previous * previous + beforeThat * beforeThat - coefficient * previous * beforeThat;
  return Math.sqrt(Math.max(power, 0)) / samples.length;
}

for (const throughRing of [true, false]) {
  test(`process allocates nothing while texts arrive every call (${throughRing ? 'ring' : 'port'})`, () => {
    const ring = throughRing ? TextRing.buffer(8192) : null;
    const writer = ring ? new TextRing(ring) : null;
    const processor = makeProcessor(Processor, { module, ring });
    send(processor, { type: 'drone', on: true });
    const texts = [presetBytes('Saw 1'), presetBytes('Digital 4'), new Panel(module).waveBytes()];
    const blocks = [];
    renderFrames(processor, QUANTUM);
    const before = stats(processor);
    assert.equal(before.allocations, 0, 'the counting operator new is linked and nothing was counted');
    for (let call = 0; call < 3000; ++call) {
      const text = texts[call % texts.length];
      if (writer) assert.ok(writer.push(text));
      else send(processor, { type: 'text', bytes: text });
      blocks.push(renderFrames(processor, QUANTUM));
    }
    const after = stats(processor);
    assert.equal(after.allocations, 0);
    assert.equal(after.heapBytes, before.heapBytes, 'the heap did not grow');
    // Each text reached the object: the three waves sound different.
    assert.ok(!bitsEqual(blocks[300], blocks[301]) && !bitsEqual(blocks[301], blocks[302]));
  });
}

// Attack and release of 0 ms: the note sounds at full gain from its first
// sample, so note 69 (Pitch 0.5) plays the very bits of a held Pitch 0.5.
test('a note with no attack plays the held pitch bit for bit, and stops at once with no release', () => {
  const held = makeProcessor(Processor, { module, ring: null });
  send(held, { type: 'hold', on: true, value: 0.5 });
  const expected = renderFrames(held, 4 * QUANTUM);

  const played = makeProcessor(Processor, { module, ring: null });
  send(played, { type: 'envelope', attackMs: 0, releaseMs: 0 });
  send(played, { type: 'midi', bytes: [0x90, 69, 100] });
  assert.ok(bitsEqual(renderFrames(played, 4 * QUANTUM), expected));
  send(played, { type: 'midi', bytes: [0x80, 69, 0] });
  assert.ok(renderFrames(played, QUANTUM).every((sample) => sample === 0));
  assert.equal(stats(played).sounding, false);
});

test('the attack rises over its time and the release falls to silence', () => {
  const processor = makeProcessor(Processor, { module, ring: null });
  send(processor, { type: 'envelope', attackMs: 10, releaseMs: 10 });  // 480 samples each
  send(processor, { type: 'midi', bytes: [0x90, 69, 100] });
  const attack = renderFrames(processor, 4 * QUANTUM);
  const peak = (samples) => Math.max(...samples.map(Math.abs));
  assert.ok(peak(attack.subarray(0, 64)) < peak(attack.subarray(448, 512)) / 4);
  send(processor, { type: 'midi', bytes: [0x80, 69, 0] });
  const release = renderFrames(processor, 4 * QUANTUM);
  assert.ok(peak(release.subarray(0, 64)) > 0);
  assert.ok(release.subarray(480).every((sample) => sample === 0));
});

const noteCases = [
  { name: 'one note', midi: [[0x90, 69, 100]], hz: 440, sounding: true },
  { name: 'the last note held sounds', midi: [[0x90, 69, 100], [0x90, 81, 100]], hz: 880, sounding: true },
  { name: 'releasing it returns to the one still held', midi: [[0x90, 69, 100], [0x90, 81, 100], [0x80, 81, 0]], hz: 440, sounding: true },
  { name: 'running status', midi: [[0x90, 69, 100], [57, 100]], hz: 220, sounding: true },
  { name: 'a note on of velocity 0 ends it', midi: [[0x90, 69, 100], [0x90, 69, 0]], hz: 440, sounding: false },
  { name: 'all notes off', midi: [[0x90, 69, 100], [0x90, 72, 100], [0xB0, 123, 0]], hz: 523.2511306011972, sounding: false },
  { name: 'the bend at its top', midi: [[0x90, 69, 100], [0xE0, 0x7F, 0x7F]], hz: 440 * 2 ** ((8191 / 8192) * 2 / 12), sounding: true },
];
for (const { name, midi, hz, sounding } of noteCases) {
  test(`notes: ${name}`, () => {
    const processor = makeProcessor(Processor, { module, ring: null });
    send(processor, { type: 'envelope', attackMs: 1, releaseMs: 1 });
    for (const bytes of midi) send(processor, { type: 'midi', bytes });
    renderFrames(processor, 2 * QUANTUM);
    const now = stats(processor);
    assert.ok(Math.abs(now.frequency - hz) < 1e-9 * hz, `${now.frequency} Hz`);
    assert.equal(now.sounding, sounding);
  });
}

test('the drone sounds with no note held, and fades once it is off', () => {
  const processor = makeProcessor(Processor, { module, ring: null });
  send(processor, { type: 'drone', on: true });
  assert.ok(renderFrames(processor, 2 * QUANTUM).some((sample) => sample !== 0));
  assert.equal(stats(processor).sounding, true);
  send(processor, { type: 'drone', on: false });
  const fading = renderFrames(processor, 16 * QUANTUM);
  assert.ok(fading.subarray(-QUANTUM).every((sample) => sample === 0));
  assert.equal(stats(processor).sounding, false);
});

test('sync keeps the note\'s pitch under the raised wave', () => {
  const render = (setUp) => {
    const processor = makeProcessor(Processor, { module, ring: null });
    send(processor, { type: 'envelope', attackMs: 0, releaseMs: 0 });
    send(processor, { type: 'text', bytes: presetBytes('Saw 1') });
    setUp(processor);
    return renderFrames(processor, 64 * QUANTUM);
  };
  // A raise of 0.3 lifts the wave 0.6 octaves, to about 667 Hz (a whole
  // number of octaves would restart each cycle where it began anyway).
  const note = (p) => send(p, { type: 'midi', bytes: [0x90, 69, 100] });
  const plain = render(note);
  const raised = render((p) => send(p, { type: 'hold', on: true, value: 0.5 + 0.06 }));
  const synced = render((p) => {
    note(p);
    send(p, { type: 'sync', on: true });
    send(p, { type: 'raise', value: 0.3 });
  });
  // Synced, the sound repeats at the note's 440 Hz, which the raised wave
  // alone lacks ...
  assert.ok(magnitudeAt(raised, 440) < 0.01, `raised: ${magnitudeAt(raised, 440)}`);
  assert.ok(magnitudeAt(synced, 440) > 0.05, `synced: ${magnitudeAt(synced, 440)}`);
  // ... and the raised wave's second harmonic (1334 Hz) lifts the note's
  // third above its second, as the plain saw's 1/n never has it.
  assert.ok(magnitudeAt(plain, 1320) < magnitudeAt(plain, 880));
  assert.ok(magnitudeAt(synced, 1320) > magnitudeAt(synced, 880));
});

test('the text ring hands over the newest text, and refuses one when every slot waits', () => {
  const shared = TextRing.buffer(16);
  const page = new TextRing(shared);
  const worklet = new TextRing(shared);
  const target = new Uint8Array(16);
  const bytes = (text) => new TextEncoder().encode(text);
  assert.equal(worklet.takeNewest(target), -1, 'nothing written yet');
  for (const text of ['one', 'two', 'three', 'four']) assert.ok(page.push(bytes(text)), text);
  assert.equal(page.push(bytes('five')), false, 'all four slots wait for the worklet');
  const length = worklet.takeNewest(target);
  assert.equal(new TextDecoder().decode(target.subarray(0, length)), 'four');
  assert.equal(worklet.takeNewest(target), -1, 'the older ones are gone with it');
  assert.equal(page.push(bytes('x'.repeat(17))), false, 'longer than a slot');
  assert.ok(page.push(bytes('')), 'an empty text is a text');
  assert.equal(worklet.takeNewest(target), 0);
  for (let i = 0; i < 10; ++i) {
    assert.ok(page.push(bytes(`text ${i}`)));
    const taken = worklet.takeNewest(target);
    assert.equal(new TextDecoder().decode(target.subarray(0, taken)), `text ${i}`, 'round the ring');
  }
});
