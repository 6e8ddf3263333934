// The panel side of the module built to WebAssembly, in JavaScript terms:
// the editor object's face as an ImageData, its pointer, its wave text and
// its waiting menu.

const kTextCapacity = 8192;  // bytes of the panel's text input

export class PanelModule {
  constructor(instance) {
    this.api = instance.exports;
    this.memory = this.api.memory;
    if (!this.api.corvane_panel_make()) throw new Error("the module made no editor");
    this.width = this.api.corvane_panel_width();
    this.height = this.api.corvane_panel_height();
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder();
    this.seenChanges = this.api.corvane_panel_wave_changes();
  }

  bytes(address, length) {
    return new Uint8Array(this.memory.buffer, address, length);
  }

  string(address) {
    const all = new Uint8Array(this.memory.buffer);
    let end = address;
    while (all[end] !== 0) ++end;
    return this.decoder.decode(all.subarray(address, end));
  }

  // The panel painted now, as pixels for a canvas.
  paint() {
    const address = this.api.corvane_panel_paint();
    const length = this.api.corvane_panel_pixel_bytes();
    const pixels = new Uint8ClampedArray(this.memory.buffer, address, length);
    return new ImageData(new Uint8ClampedArray(pixels), this.width, this.height);
  }

  repaintPending() { return this.api.corvane_panel_repaint_pending() !== 0; }
  mouseDown(x, y) { this.api.corvane_panel_mouse_down(x, y); }
  mouseMove(x, y) { this.api.corvane_panel_mouse_move(x, y); }
  mouseUp(x, y) { this.api.corvane_panel_mouse_up(x, y); }
  holdsPointer() { return this.api.corvane_panel_holds_pointer() !== 0; }

  waveText() { return this.string(this.api.corvane_panel_wave_text()); }

  // True once for each new text the editor set since the last call.
  takeWaveChange() {
    const changes = this.api.corvane_panel_wave_changes();
    if (changes === this.seenChanges) return false;
    this.seenChanges = changes;
    return true;
  }

  // Sets the pin as a host does with a saved text.
  setWaveText(text) {
    const encoded = this.encoder.encode(text);
    if (encoded.length > kTextCapacity) return false;
    this.bytes(this.api.corvane_panel_text_input(), encoded.length).set(encoded);
    return this.api.corvane_panel_set_wave_text(encoded.length) !== 0;
  }

  // The menu the module asked for in the last press, or null.
  pendingMenu() {
    if (!this.api.corvane_panel_menu_pending()) return null;
    return JSON.parse(this.string(this.api.corvane_panel_menu_json()));
  }

  // Answers the waiting menu with an item's id, or 0 to dismiss it.
  answerMenu(id) { return this.api.corvane_panel_menu_answer(id) !== 0; }
}
