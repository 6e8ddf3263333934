// The page: the module's panel on a canvas, its menus, its sound through an
// audio worklet, notes from the computer keyboard and MIDI, and the wave
// kept in storage and in the address.
import { ComputerKeys } from "./computer_keys.js";
import { MenuPopup } from "./menu_popup.js";
import { compile, Panel } from "./corvane_wasm.js";
import { PanelView } from "./panel_view.js";
import { Sound } from "./sound.js";
import { SoundViews } from "./sound_views.js";
import { TouchKeys } from "./touch_keys.js";
import {
  addressWithWave, showWaveInAddress, storeWave, storedWave, waveFromAddress, waveTextProblem,
} from "./wave_store.js";

// Hard sync raises the pitch up to two octaves: a semitone a wheel notch.
const kSemitonesOfRaise = 24;
const kWheelNotch = 100;  // deltaY of one notch in pixels
const kControlChange = 0xb0;
const kModWheel = 1;
const kMidiTop = 127;
// The address and the storage take the newest wave this long after the
// last change: browsers refuse an address changed hundreds of times a
// second.
const kKeepWaveDelayMs = 200;

const $ = (selector) => document.querySelector(selector);

function say(text) {
  const message = $("#message");
  message.textContent = text;
  message.hidden = text === "";
}

function status(text) {
  $("#status").textContent = text;
}

async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    status(`${what} copied.`);
  } catch {
    // Without the clipboard's permission (a page served over plain HTTP
    // from another machine): copy from a selection instead.
    const box = document.createElement("textarea");
    box.value = text;
    document.body.append(box);
    box.select();
    const copied = document.execCommand("copy");
    box.remove();
    status(copied ? `${what} copied.` : `${what}: ${text}`);
  }
}

class Page {
  constructor(wasmModule, panel) {
    this.wasmModule = wasmModule;
    this.panel = panel;
    this.keys = new ComputerKeys();
    this.menus = new MenuPopup($("#menu-layer"));
    this.sound = null;
    this.warningOf = (text) => panel.waveWarning(text);
    this.seenChanges = panel.waveChanges();
    this.unkeptWave = null;  // shown, not yet in the address and storage
    this.keepTimer = 0;
    this.startingSound = null;
    this.heldKeys = new Map();  // KeyboardEvent.code → note
    this.syncRaise = 0;
    this.view = new PanelView($("#panel"), panel, {
      onMenu: (menu) => this.showMenu(menu),
      afterRequest: () => this.followWave(),
    });
  }

  // The wave the page opens with: the address's, else the stored one, else
  // the module's own default. A bad address leaves the storage and the
  // address as they are until the player changes the wave.
  openWave() {
    const fromAddress = waveFromAddress(this.warningOf);
    const badAddress = Boolean(fromAddress && fromAddress.problem);
    if (badAddress) {
      say(`The wave in this page's address is not a wave text (${fromAddress.problem}), ` +
          "so the default wave plays.");
    } else if (fromAddress) {
      this.panel.setWaveText(fromAddress.text);
    } else {
      const stored = storedWave(this.warningOf);
      if (stored) this.panel.setWaveText(stored);
    }
    this.view.repaint();
    this.seenChanges = this.panel.waveChanges();
    const text = this.panel.waveText();
    if (badAddress) $("#wave-text").value = text;
    else this.showWave(text);
  }

  showWave(text) {
    $("#wave-text").value = text;
    this.unkeptWave = text;
    clearTimeout(this.keepTimer);
    this.keepTimer = setTimeout(() => this.keepWave(), kKeepWaveDelayMs);
  }

  keepWave() {
    clearTimeout(this.keepTimer);
    if (this.unkeptWave === null) return;
    storeWave(this.unkeptWave);
    showWaveInAddress(this.unkeptWave);
    this.unkeptWave = null;
  }

  // After every call into the panel: a new text goes to the box, the
  // storage, the address and the sound.
  followWave() {
    const changes = this.panel.waveChanges();
    if (changes === this.seenChanges) return;
    this.seenChanges = changes;
    const text = this.panel.waveText();
    this.showWave(text);
    if (this.sound) this.sound.audio.sendText(text);
  }

  async showMenu(menu) {
    const canvas = $("#panel").getBoundingClientRect();
    const x = canvas.left + ((menu.x + 1) * canvas.width) / this.panel.width;
    const y = canvas.top + ((menu.y + 1) * canvas.height) / this.panel.height;
    const id = await this.menus.show(menu, x, y);
    this.panel.answerMenu(id);
    this.view.repaint();
    this.followWave();
  }

  applyTypedWave() {
    const text = $("#wave-text").value.trim();
    const problem = waveTextProblem(text, this.warningOf);
    if (problem) {
      say(`That is not a wave text (${problem}); the wave stays as it was.`);
      return;
    }
    say("");
    this.panel.setWaveText(text);
    this.view.repaint();
    this.followWave();
  }

  // Browsers let sound start only after the player did something.
  startSound() {
    if (!this.startingSound) {
      this.startingSound = Sound.start(this.wasmModule).then((sound) => {
        this.sound = sound;
        sound.audio.sendText(this.panel.waveText());
        this.sendControls();
        new SoundViews($("#scope"), $("#spectrum"), sound.analyser, () => sound.frequency());
        $("#start").textContent = "Sound on";
        $("#start").disabled = true;
        status(`Sound at ${sound.context.sampleRate} Hz.`);
        this.startMidi();
        return sound;
      }).catch((error) => {
        this.startingSound = null;
        say(`The sound could not start: ${error.message}`);
      });
    }
    return this.startingSound;
  }

  sendControls() {
    if (!this.sound) return;
    const audio = this.sound.audio;
    audio.setEnvelope(Number($("#attack").value), Number($("#release").value));
    audio.setDrone($("#drone").checked);
    audio.setSync($("#sync").checked);
    audio.setSyncRaise(this.syncRaise);
  }

  async startMidi() {
    if (!navigator.requestMIDIAccess) return;
    try {
      const access = await navigator.requestMIDIAccess();
      const listen = () => {
        const names = [];
        for (const input of access.inputs.values()) {
          input.onmidimessage = (event) => this.midiMessage(event.data);
          names.push(input.name);
        }
        status(`Sound at ${this.sound.context.sampleRate} Hz. ` +
               (names.length ? `MIDI: ${names.join(", ")}.` : "No MIDI input."));
      };
      access.onstatechange = listen;
      listen();
    } catch {
      // MIDI refused: the computer keyboard still plays.
    }
  }

  // A channel message is one to three bytes; system exclusive plays
  // nothing. The mod wheel raises the pitch under hard sync, as the live
  // host's does.
  midiMessage(bytes) {
    if (!this.sound || bytes.length > 3) return;
    if ((bytes[0] & 0xf0) === kControlChange && bytes[1] === kModWheel) {
      this.setSyncRaise(bytes[2] / kMidiTop);
      return;
    }
    this.sound.audio.midi(bytes);
  }

  setSyncRaise(raise) {
    this.syncRaise = Math.min(1, Math.max(0, raise));
    this.sendControls();
    status(`Sync raise ${(this.syncRaise * kSemitonesOfRaise).toFixed(0)} semitones.`);
  }

  noteKey(event, down) {
    // Typing into the wave text plays nothing.
    if (event.target.closest && event.target.closest("textarea")) return;
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (down) {
      if (event.repeat) return;
      if (this.keys.shiftOctave(event.code)) {
        status(`Octave ${this.keys.octaveShift >= 0 ? "+" : ""}${this.keys.octaveShift}.`);
        return;
      }
      const note = this.keys.noteOf(event.code);
      if (note === null || this.heldKeys.has(event.code)) return;
      event.preventDefault();
      this.heldKeys.set(event.code, note);
      this.startSound().then(() => this.sound && this.sound.audio.noteOn(note));
    } else if (this.heldKeys.has(event.code)) {
      const note = this.heldKeys.get(event.code);
      this.heldKeys.delete(event.code);
      if (this.sound) this.sound.audio.noteOff(note);
    }
  }

  releaseAllKeys() {
    for (const note of this.heldKeys.values()) if (this.sound) this.sound.audio.noteOff(note);
    this.heldKeys.clear();
  }

  wire() {
    // The first press anywhere starts the sound.
    document.addEventListener("pointerdown", () => this.startSound(), { capture: true, once: true });
    $("#start").addEventListener("click", () => this.startSound());
    document.addEventListener("keydown", (event) => this.noteKey(event, true));
    document.addEventListener("keyup", (event) => this.noteKey(event, false));
    window.addEventListener("blur", () => this.releaseAllKeys());
    new TouchKeys($("#touch-keys"), {
      octaveShift: () => this.keys.octaveShift,
      noteOn: (note) => this.startSound().then(() => this.sound && this.sound.audio.noteOn(note)),
      noteOff: (note) => this.sound && this.sound.audio.noteOff(note),
    });
    window.addEventListener("pagehide", () => this.keepWave());
    for (const id of ["attack", "release"]) {
      const input = $(`#${id}`);
      const shown = () => { $(`output[for="${id}"]`).textContent = input.value; };
      input.addEventListener("input", () => { shown(); this.sendControls(); });
      shown();
    }
    $("#drone").addEventListener("change", () => { this.startSound(); this.sendControls(); });
    $("#sync").addEventListener("change", () => { this.startSound(); this.sendControls(); });
    $("#scope").addEventListener("wheel", (event) => {
      if (!$("#sync").checked) return;
      event.preventDefault();
      const steps = -event.deltaY / kWheelNotch;
      this.setSyncRaise(this.syncRaise + steps / kSemitonesOfRaise);
    }, { passive: false });
    $("#wave-apply").addEventListener("click", () => this.applyTypedWave());
    $("#wave-text").addEventListener("keydown", (event) => {
      if (event.key === "Enter" && !event.shiftKey) {
        event.preventDefault();
        this.applyTypedWave();
      }
    });
    $("#wave-text").addEventListener("paste", () => setTimeout(() => this.applyTypedWave(), 0));
    $("#wave-copy").addEventListener("click", () => copyText(this.panel.waveText(), "Wave text"));
    $("#link-copy").addEventListener("click", () => {
      this.keepWave();
      copyText(addressWithWave(this.panel.waveText()), "Link");
    });
    window.addEventListener("hashchange", () => {
      say("");
      const fromAddress = waveFromAddress(this.warningOf);
      if (fromAddress && fromAddress.problem) {
        say(`The wave in this page's address is not a wave text (${fromAddress.problem}); ` +
            "the wave stays as it was.");
      } else if (fromAddress && fromAddress.text !== this.panel.waveText()) {
        this.panel.setWaveText(fromAddress.text);
        this.view.repaint();
        this.followWave();
      }
    });
  }
}

async function main() {
  try {
    const wasmModule = await compile(new URL("corvane.wasm", import.meta.url));
    const panel = new Panel(wasmModule);
    const page = new Page(wasmModule, panel);
    page.wire();
    page.openWave();
    // For the browser's console, and the page's tests.
    window.corvane = page;
    document.body.dataset.state = "ready";
  } catch (error) {
    say(`The module could not be loaded: ${error.message}`);
    document.body.dataset.state = "failed";
    throw error;
  }
}

main();
