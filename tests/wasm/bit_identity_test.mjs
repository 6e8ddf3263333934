// The worklet renders what `corvane-host render` writes, bit for bit: the
// default wave and "Digital 4" at three pitches, at the same rate and block
// size (128 frames, the worklet's quantum). The native program plays the
// module file of the Linux build; the worklet plays corvane.wasm through
// worklet.js, with the texts from the panel side of the same .wasm.
//
// node --test bit_identity_test.mjs   with CORVANE_WASM, CORVANE_WORKLET and
// CORVANE_HOST naming corvane.wasm, worklet.js and the native corvane-host.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { oddText } from './wave_texts.mjs';
import { loadProcessor, makeProcessor, renderFrames, send } from './worklet_scope.mjs';

const wasmPath = process.env.CORVANE_WASM;
const workletPath = process.env.CORVANE_WORKLET;
const hostPath = process.env.CORVANE_HOST;
const RATE = 48000;
const BLOCK = 128;
const FRAMES = 192 * BLOCK;  // whole blocks: 0.512 s
const PITCHES = ['0.3', '0.5', '0.8'];

assert.ok(existsSync(hostPath), `${hostPath} is missing: build the native preset first`);
const scratch = mkdtempSync(join(tmpdir(), 'corvane-wasm-identity-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const module = new WebAssembly.Module(readFileSync(wasmPath));
const { Panel } = await import(pathToFileURL(join(workletPath, '..', 'corvane_wasm.js')));
const { TextRing } = await import(pathToFileURL(join(workletPath, '..', 'text_ring.js')));
const Processor = await loadProcessor(pathToFileURL(workletPath), RATE);

// The samples of a mono float WAV file.
function wavSamples(file) {
  const bytes = readFileSync(file);
  let at = 12;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'data') {
      return new Float32Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

let renders = 0;
function nativeRender(pitch, presetArguments) {
  const file = join(scratch, `render-${++renders}.wav`);
  execFileSync(hostPath, ['render', ...presetArguments, '--pitch', pitch, '--rate', String(RATE),
    '--block', String(BLOCK), '--seconds', String(FRAMES / RATE), '--quiet', '-o', file]);
  return wavSamples(file);
}

// The Wave menu's preset of that caption, chosen on the panel side as a
// player does: a press on the Wave button, then the answer.
function presetText(caption) {
  const panel = new Panel(module);
  panel.mouseDown(18, 6);
  panel.mouseUp(18, 6);
  const menu = panel.pendingMenu();
  assert.ok(menu, 'the Wave button brings up a menu');
  const find = (items) => items.flatMap((item) => (item.items ? find(item.items) : [item]))
    .filter((item) => item.text === caption);
  const [item] = find(menu.items);
  assert.ok(item, `the Wave menu offers ${caption}`);
  assert.ok(panel.answerMenu(item.id));
  return panel.waveBytes();
}

// The held pitch comes with the processor's options, as a page's
// OfflineAudioContext gives it; the text through the ring or the port.
function workletRender(pitch, text, throughRing) {
  const ring = throughRing ? TextRing.buffer(8192) : null;
  const initial = [{ type: 'hold', on: true, value: Number(pitch) }];
  const processor = makeProcessor(Processor, { module, ring, initial });
  if (text !== null) {
    if (throughRing) assert.ok(new TextRing(ring).push(text));
    else send(processor, { type: 'text', bytes: text });
  }
  return renderFrames(processor, FRAMES);
}

// The first sample at which the two differ in their bits, or -1.
function firstDifference(a, b) {
  const bitsA = new Uint32Array(a.buffer, a.byteOffset, a.length);
  const bitsB = new Uint32Array(b.buffer, b.byteOffset, b.length);
  for (let i = 0; i < bitsA.length; ++i) if (bitsA[i] !== bitsB[i]) return i;
  return bitsA.length === bitsB.length ? -1 : Math.min(bitsA.length, bitsB.length);
}

const cases = [
  // The pin as the native program leaves it: empty, so the module's default.
  { name: 'the default wave, no text sent', native: [], text: () => null, ring: false },
  // The panel's own default text through the port: the same wave.
  { name: "the panel's default text through the port", native: [], text: () => new Panel(module).waveBytes(), ring: false },
  { name: '"Digital 4" through the ring', native: ['--preset', 'Digital 4'], text: () => presetText('Digital 4'), ring: true },
  // The module's number reader on both builds' C++ libraries.
  { name: 'a text of odd numbers through the port', native: ['--wave', oddText], text: () => new TextEncoder().encode(oddText), ring: false },
];

for (const { name, native, text, ring } of cases) {
  for (const pitch of PITCHES) {
    test(`${name}, pitch ${pitch}`, () => {
      const expected = nativeRender(pitch, native);
      const played = workletRender(pitch, text(), ring);
      assert.equal(expected.length, FRAMES);
      assert.ok(expected.some((sample) => sample !== 0), 'the native render is not silent');
      const at = firstDifference(expected, played);
      assert.equal(at, -1, at < 0 ? '' : `sample ${at}: native ${expected[at]}, worklet ${played[at]}`);
    });
  }
}

test('a Digital 4 render differs from the default one (the text reached the object)', () => {
  const defaultWave = workletRender('0.5', null, false);
  const digital = workletRender('0.5', presetText('Digital 4'), true);
  assert.notEqual(firstDifference(defaultWave, digital), -1);
});
