// The panel side of corvane.wasm as the page drives it: painted as the native
// host paints it, pointer drags, the menus answered after the press that
// asked for them, and texts set by the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { pngPixels } from './png_pixels.mjs';
import { oddText } from './wave_texts.mjs';

const module = new WebAssembly.Module(readFileSync(process.env.CORVANE_WASM));
const { Panel } = await import(pathToFileURL(join(process.env.CORVANE_WORKLET, '..', 'corvane_wasm.js')));
const hostPath = process.env.CORVANE_HOST;
assert.ok(existsSync(hostPath), `${hostPath} is missing: build the native preset first`);
const scratch = mkdtempSync(join(tmpdir(), 'corvane-wasm-panel-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const WAVE_BUTTON = [18, 6];  // the menu strip's buttons, panel pixels
const EDIT_BUTTON = [56, 6];
const MODE_BUTTON = [94, 6];
const BAR_TOP = 30;  // a row inside the bars' area

function allItems(items) {
  return items.flatMap((item) => [item, ...(item.items ? allItems(item.items) : [])]);
}

function openMenu(panel, [x, y]) {
  panel.mouseDown(x, y);
  panel.mouseUp(x, y);
  const menu = panel.pendingMenu();
  assert.ok(menu, `a press at ${x},${y} asks for a menu`);
  return menu;
}

function choose(panel, button, caption) {
  const item = allItems(openMenu(panel, button).items).find((entry) => entry.text === caption);
  assert.ok(item, `the menu offers ${caption}`);
  return panel.answerMenu(item.id);
}

let panelsPainted = 0;
function nativePanel(extra) {
  const file = join(scratch, `panel-${++panelsPainted}.png`);
  execFileSync(hostPath, ['panel', ...extra, '--scale', '1', '--quiet', '--editor-dir', scratch, '-o', file]);
  return pngPixels(file);
}

for (const { name, native, setUp } of [
  { name: 'the default panel', native: [], setUp: () => {} },
  { name: 'Saw 1 chosen from the Wave menu', native: ['--preset', 'Saw 1'], setUp: (panel) => assert.ok(choose(panel, WAVE_BUTTON, 'Saw 1')) },
  { name: 'display style 3 from Mode/Display', native: ['--style', '3'], setUp: (panel) => {
    const display = openMenu(panel, MODE_BUTTON).items.find((item) => item.text === 'Display');
    assert.ok(panel.answerMenu(display.items[2].id));
  } },
]) {
  test(`${name} paints pixel for pixel as corvane-host panel`, () => {
    const panel = new Panel(module);
    setUp(panel);
    const expected = nativePanel(native);
    assert.deepEqual([panel.width, panel.height], [expected.width, expected.height]);
    const painted = panel.paint();
    const at = painted.findIndex((byte, i) => byte !== expected.rgba[i]);
    assert.equal(at, -1, at < 0 ? '' : `pixel ${Math.floor(at / 4) % panel.width},${Math.floor(at / 4 / panel.width)} differs`);
  });
}

test('a dismissed menu changes nothing; an answered one runs its command once', () => {
  const panel = new Panel(module);
  const text = panel.waveText();
  const changes = panel.waveChanges();
  const pixels = panel.paint().slice();
  const menu = openMenu(panel, WAVE_BUTTON);
  assert.deepEqual([menu.x, menu.y], WAVE_BUTTON);
  assert.equal(panel.waveText(), text, 'the press itself chose nothing');
  assert.ok(panel.answerMenu(0));
  assert.equal(panel.pendingMenu(), null);
  assert.equal(panel.answerMenu(0), false, 'nothing waits any more');
  assert.equal(panel.waveText(), text);
  assert.equal(panel.waveChanges(), changes);
  assert.deepEqual(panel.paint().slice(), pixels);

  assert.ok(choose(panel, WAVE_BUTTON, 'Saw 1'));
  const saw = panel.waveText();
  assert.notEqual(saw, text);
  assert.ok(panel.waveChanges() > changes);
  assert.equal(panel.pendingMenu(), null, 'the replayed press leaves no menu waiting');
});

test('an answer the replayed menu does not offer is refused and changes nothing', () => {
  const panel = new Panel(module);
  const items = allItems(openMenu(panel, EDIT_BUTTON).items);
  const grayed = items.find((item) => item.grayed && !item.items);
  const text = panel.waveText();
  const unknown = Math.max(...items.map((item) => item.id)) + 1000;
  for (const id of [unknown, grayed?.id].filter((id) => id !== undefined)) {
    openMenu(panel, EDIT_BUTTON);
    assert.equal(panel.answerMenu(id), false, `id ${id}`);
    assert.equal(panel.waveText(), text);
  }
});

test('the menus carry submenus, dividers and checked items', () => {
  const panel = new Panel(module);
  const everything = [WAVE_BUTTON, EDIT_BUTTON, MODE_BUTTON].flatMap((button) => {
    const items = allItems(openMenu(panel, button).items);
    panel.answerMenu(0);
    return items;
  });
  assert.ok(everything.some((item) => item.items && item.items.length > 0));
  assert.ok(everything.some((item) => item.divider));
  assert.ok(everything.some((item) => item.checked));
});

test('a drag across a bar holds the pointer and changes the wave text', () => {
  const panel = new Panel(module);
  const text = panel.waveText();
  const changes = panel.waveChanges();
  const x = Math.floor(panel.width / 2);
  panel.mouseDown(x, BAR_TOP);
  assert.ok(panel.holdsPointer());
  assert.equal(panel.pendingMenu(), null, 'a press on a bar asks for no menu');
  panel.mouseMove(x, panel.height - 10);
  panel.mouseUp(x, panel.height - 10);
  assert.equal(panel.holdsPointer(), false);
  assert.notEqual(panel.waveText(), text);
  assert.ok(panel.waveChanges() > changes);
  assert.ok(panel.repaintPending());
});

test('a text the page sets is shown as corvane-host panel --wave shows it, and one past the capacity is refused', () => {
  const source = new Panel(module);
  assert.ok(choose(source, WAVE_BUTTON, 'Saw 1'));
  const saw = source.waveText();

  const panel = new Panel(module);
  const changes = panel.waveChanges();
  assert.ok(panel.setWaveText(saw));
  assert.equal(panel.waveText(), saw);
  assert.ok(panel.waveChanges() > changes);
  assert.deepEqual(panel.paint(), new Uint8ClampedArray(nativePanel(['--wave', saw]).rgba));
  assert.equal(panel.setWaveText('x'.repeat(8193)), false);
  assert.equal(panel.waveText(), saw);
});

test('the warning about a text names what is wrong, and none for a wave of 31 pairs', () => {
  const panel = new Panel(module);
  const wave = panel.waveText();
  for (const [text, fine] of [[wave, true], ['garbage', false], ['(1,2)', false], [wave + '(0.0,0.0)', false], ['', false]]) {
    assert.equal(panel.waveWarning(text) === '', fine, JSON.stringify(text.slice(0, 20)));
  }
  assert.equal(panel.waveText(), wave, 'asking sets nothing');
});

// The same editing session on the wasm panel and through `corvane-host
// play`: the texts the panel writes (its number printing) and reads back
// (its number reading) come out the same.
function playNative(lines) {
  const output = execFileSync(hostPath, ['play', '-', '--quiet', '--editor-dir', scratch],
    { input: `${lines.join('\n')}\ntext\n` });
  return output.toString().trimEnd();
}

function playWasm(steps) {
  const panel = new Panel(module);
  let last = [0, 0];
  for (const [action, ...values] of steps) {
    if (action === 'press') panel.mouseDown(...values);
    if (action === 'move') panel.mouseMove(...values);
    if (action === 'press' || action === 'move') last = values;
    if (action === 'release') panel.mouseUp(...last);
    if (action === 'wave') assert.ok(panel.setWaveText(values[0]));
    if (action === 'menu') {
      const [caption, ...below] = values[0].split('/');
      const button = { Wave: WAVE_BUTTON, Edit: EDIT_BUTTON, Mode: MODE_BUTTON }[caption];
      let items = openMenu(panel, button).items;
      let item = null;
      for (const text of below) {
        item = items.find((entry) => entry.text === text);
        assert.ok(item, `${values[0]}: no ${text}`);
        items = item.items ?? [];
      }
      assert.ok(panel.answerMenu(item.id), values[0]);
    }
  }
  return panel.waveText();
}

for (const { name, steps } of [
  { name: 'a drag across three bars', steps: [['press', 40, 30], ['move', 40, 80], ['move', 60, 50], ['move', 75, 95], ['release']] },
  { name: 'Saw 1, then two amplitude transformations', steps: [['menu', 'Wave/Saw 1'], ['menu', 'Edit/Amplitude/Gain Reduction'], ['menu', 'Edit/Amplitude/LF Roll Off']] },
  { name: 'Digital 4 with its odd harmonics inverted, reversed, then drawn on', steps: [['menu', 'Wave/Digital/Digital 4'], ['menu', 'Edit/Harmonics/Invert Odd'], ['menu', 'Edit/Harmonics/Reverse'], ['press', 100, 20], ['move', 120, 60], ['release']] },
  { name: 'a text of odd numbers, then a transformation that rewrites it', steps: [['wave', oddText], ['menu', 'Edit/Amplitude/HF Roll Off']] },
]) {
  test(`an editing session writes the native panel's text: ${name}`, () => {
    const lines = steps.map(([action, ...values]) => [action, ...values].join(' '));
    assert.equal(playWasm(steps), playNative(lines));
  });
}
