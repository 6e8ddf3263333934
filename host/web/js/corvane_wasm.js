// Loads the web host's WebAssembly module (corvane.wasm) without emscripten's
// glue: it is built standalone, and its few imports, the C library's calls
// into the system, are answered here. The page has no files: each of those
// calls fails as a system without them would, and text written to the
// standard streams goes to the console.

const WASI_ERRNO_BADF = 8;
const WASI_ERRNO_NOSYS = 52;
const ENOSYS = 52;

// The instance's functions and memory, and the views of it JS works through.
// The memory never grows (the .wasm is linked so), so views made once stay
// valid.
export function instantiate(module) {
  let memory = null;
  const failing = () => WASI_ERRNO_NOSYS;
  const wasi = {
    proc_exit: (code) => { throw new Error(`corvane.wasm exited with ${code}`); },
    fd_close: () => WASI_ERRNO_BADF,
    fd_read: () => WASI_ERRNO_BADF,
    fd_seek: () => WASI_ERRNO_BADF,
    fd_write: (fd, iovs, iovCount, writtenAt) => {
      if (fd !== 1 && fd !== 2) return WASI_ERRNO_BADF;
      const words = new Uint32Array(memory.buffer);
      const bytes = new Uint8Array(memory.buffer);
      let text = '';
      let written = 0;
      for (let i = 0; i < iovCount; ++i) {
        const at = words[(iovs >> 2) + 2 * i];
        const length = words[(iovs >> 2) + 2 * i + 1];
        for (let j = 0; j < length; ++j) text += String.fromCharCode(bytes[at + j]);
        written += length;
      }
      words[writtenAt >> 2] = written;
      (fd === 1 ? console.log : console.error)(text.replace(/\n$/, ''));
      return 0;
    },
    environ_sizes_get: (countAt, bytesAt) => {
      const words = new Uint32Array(memory.buffer);
      words[countAt >> 2] = 0;
      words[bytesAt >> 2] = 0;
      return 0;
    },
    environ_get: () => 0,
  };
  const env = new Proxy({}, { get: () => () => -ENOSYS });
  const imports = { wasi_snapshot_preview1: new Proxy(wasi, { get: (target, name) => target[name] ?? failing }), env };
  const instance = new WebAssembly.Instance(module, imports);
  memory = instance.exports.memory;
  instance.exports._initialize();
  return { exports: instance.exports, memory };
}

// The bytes of the NUL-terminated text at the address.
export function cString(memory, address) {
  const bytes = new Uint8Array(memory.buffer);
  let end = address;
  while (bytes[end] !== 0) ++end;
  return bytes.subarray(address, end);
}

// Compiles corvane.wasm at the URL; the module goes to instantiate() here and
// to the worklet (see corvane_audio.js).
export async function compile(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

const TEXT_CAPACITY = 8192;  // kWebTextCapacity: bytes of the longest text

// The panel side: the editor object on the main thread.
export class Panel {
  constructor(module) {
    const { exports, memory } = instantiate(module);
    this.exports = exports;
    this.memory = memory;
    if (!exports.corvane_panel_make()) throw new Error('the module made no editor object');
    this.width = exports.corvane_panel_width();
    this.height = exports.corvane_panel_height();
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder();
  }

  // The panel's pixels, R G B A a pixel, top row first: a view for an ImageData.
  paint() {
    const address = this.exports.corvane_panel_paint();
    return new Uint8ClampedArray(this.memory.buffer, address, this.exports.corvane_panel_pixel_bytes());
  }
  repaintPending() { return this.exports.corvane_panel_repaint_pending() !== 0; }

  mouseDown(x, y) { this.exports.corvane_panel_mouse_down(x, y); }
  mouseMove(x, y) { this.exports.corvane_panel_mouse_move(x, y); }
  mouseUp(x, y) { this.exports.corvane_panel_mouse_up(x, y); }
  holdsPointer() { return this.exports.corvane_panel_holds_pointer() !== 0; }

  // The wave text as UTF-8 bytes, and as a string.
  waveBytes() { return cString(this.memory, this.exports.corvane_panel_wave_text()).slice(); }
  waveText() { return this.decoder.decode(this.waveBytes()); }
  // Moves on each time the editor's text changes.
  waveChanges() { return this.exports.corvane_panel_wave_changes(); }
  // False for a text longer than the host takes.
  setWaveText(text) {
    const bytes = this.encoder.encode(text);
    if (bytes.length > TEXT_CAPACITY) return false;
    new Uint8Array(this.memory.buffer, this.exports.corvane_panel_text_input(), bytes.length).set(bytes);
    return this.exports.corvane_panel_set_wave_text(bytes.length) !== 0;
  }

  // '' for a text of 31 pairs, else a one-line warning (the text is not set).
  waveWarning(text) {
    const bytes = this.encoder.encode(text);
    if (bytes.length > TEXT_CAPACITY) return `the text is longer than ${TEXT_CAPACITY} bytes`;
    new Uint8Array(this.memory.buffer, this.exports.corvane_panel_text_input(), bytes.length).set(bytes);
    return this.decoder.decode(cString(this.memory, this.exports.corvane_panel_wave_warning(bytes.length)));
  }

  // The menu the last press asked for ({x, y, items}), or null.
  pendingMenu() {
    if (!this.exports.corvane_panel_menu_pending()) return null;
    return JSON.parse(this.decoder.decode(cString(this.memory, this.exports.corvane_panel_menu_json())));
  }
  // The chosen id, or 0 for a dismissed menu. True when the choice was made.
  answerMenu(id) { return this.exports.corvane_panel_menu_answer(id) !== 0; }
}

export { TEXT_CAPACITY };
