// The page's end of the audio worklet: loads worklet.js into the context,
// makes the node with the compiled module, and sends it the wave texts (the
// lock-free ring when the page is cross-origin isolated, the port otherwise),
// the notes and the settings.
import { TextRing } from './text_ring.js';
import { TEXT_CAPACITY } from './corvane_wasm.js';

const RETRY_MS = 5;  // a text waits this long when every ring slot is taken

export class Audio {
  // context: an AudioContext or OfflineAudioContext; module: the compiled
  // corvane.wasm. options: useRing (default: whether the page is
  // cross-origin isolated), channels (1), workletUrl, and initial: messages
  // the worklet takes before its first render, as the methods below send
  // them ({ type: 'hold', on: true, value: 0.3 }, { type: 'text', bytes }),
  // for an OfflineAudioContext whose first blocks must already play them.
  // Resolves once the worklet has made its audio object.
  static async start(context, module, options = {}) {
    const workletUrl = options.workletUrl ?? new URL('./worklet.js', import.meta.url);
    await context.audioWorklet.addModule(workletUrl);
    const shared = options.useRing ?? globalThis.crossOriginIsolated === true;
    const ring = shared ? TextRing.buffer(TEXT_CAPACITY) : null;
    const node = new AudioWorkletNode(context, 'corvane-oscillator', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [options.channels ?? 1],
      processorOptions: { module, ring, initial: options.initial ?? [] },
    });
    const audio = new Audio(node, ring);
    await audio.ready;
    return audio;
  }

  constructor(node, ring) {
    this.node = node;
    this.ring = ring ? new TextRing(ring) : null;
    this.usesRing = ring !== null;
    this.waiting = null;  // bytes of a text no ring slot had room for
    this.encoder = new TextEncoder();
    this.statsWaiting = [];
    this.ready = new Promise((resolve, reject) => {
      node.port.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'ready') resolve(message);
        else if (message.type === 'error') reject(new Error(message.message));
        else if (message.type === 'stats') this.statsWaiting.shift()?.(message);
      };
    });
  }

  // A wave text (a string, or its UTF-8 bytes); only the newest one matters.
  sendText(text) {
    const bytes = typeof text === 'string' ? this.encoder.encode(text) : text;
    if (bytes.length > TEXT_CAPACITY) return false;
    if (!this.usesRing) {
      this.node.port.postMessage({ type: 'text', bytes });
      return true;
    }
    const retry = this.waiting === null;
    this.waiting = bytes;
    if (retry) this.flush();
    return true;
  }

  flush() {
    if (this.waiting !== null && this.ring.push(this.waiting)) {
      this.waiting = null;
      return;
    }
    setTimeout(() => this.flush(), RETRY_MS);
  }

  // One MIDI message: [status, data1, data2] (one to three bytes).
  midi(bytes) { this.node.port.postMessage({ type: 'midi', bytes: Array.from(bytes) }); }
  noteOn(note, velocity = 100) { this.midi([0x90, note, velocity]); }
  noteOff(note) { this.midi([0x80, note, 0]); }
  setEnvelope(attackMs, releaseMs) { this.node.port.postMessage({ type: 'envelope', attackMs, releaseMs }); }
  setDrone(on) { this.node.port.postMessage({ type: 'drone', on }); }
  setSync(on) { this.node.port.postMessage({ type: 'sync', on }); }
  // 0 plays the note itself, 1 two octaves above it.
  setSyncRaise(value) { this.node.port.postMessage({ type: 'raise', value }); }
  // Holds Pitch at a value (0.5 is 440 Hz) with no envelope, as
  // `corvane-host render --pitch value`; false returns to the notes.
  holdPitch(on, value = 0.5) { this.node.port.postMessage({ type: 'hold', on, value }); }

  // Resolves to { allocations, heapBytes, frequency, sounding } from the worklet.
  stats() {
    return new Promise((resolve) => {
      this.statsWaiting.push(resolve);
      this.node.port.postMessage({ type: 'stats' });
    });
  }
}
