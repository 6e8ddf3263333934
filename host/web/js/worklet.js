// The AudioWorkletProcessor: the web host's audio side, one instance of
// corvane.wasm in the AudioWorkletGlobalScope, 128 frames a call of process.
// processorOptions: { module: the compiled WebAssembly.Module (or bytes: its
// file's bytes), ring: the TextRing's SharedArrayBuffer, or null when the
// page is not cross-origin isolated and texts come through the port,
// initial: messages (as the port's, below) taken before the first process
// call, where a message through the port might come a few calls late }.
// Everything process() touches is made in the constructor: a call makes no
// JavaScript object and the WebAssembly heap does not grow.
import { instantiate, TEXT_CAPACITY } from './corvane_wasm.js';
import { TextRing } from './text_ring.js';

const FRAMES = 128;  // kWebRenderFrames

class CorvaneProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const given = options.processorOptions ?? {};
    const module = given.module instanceof WebAssembly.Module ? given.module : new WebAssembly.Module(given.bytes);
    const { exports, memory } = instantiate(module);
    this.wasm = exports;
    this.memory = memory;
    if (!exports.corvane_audio_make(sampleRate)) {
      this.port.postMessage({ type: 'error', message: 'the module made no audio object' });
      this.failed = true;
      return;
    }
    this.failed = false;
    this.samples = new Float32Array(memory.buffer, exports.corvane_audio_output(), FRAMES);
    this.textInput = new Uint8Array(memory.buffer, exports.corvane_audio_text_input(), TEXT_CAPACITY);
    this.ring = given.ring ? new TextRing(given.ring) : null;
    for (const message of given.initial ?? []) this.receive(message);
    this.port.onmessage = (event) => this.receive(event.data);
    this.port.postMessage({ type: 'ready', sampleRate, heapBytes: exports.corvane_heap_bytes() });
  }

  // Messages from the page (see corvane_audio.js).
  receive(message) {
    const wasm = this.wasm;
    switch (message.type) {
      case 'text':
        this.textInput.set(message.bytes);
        wasm.corvane_audio_set_wave_text(message.bytes.length);
        break;
      case 'midi':
        wasm.corvane_audio_midi(message.bytes.length, message.bytes[0] ?? 0, message.bytes[1] ?? 0, message.bytes[2] ?? 0);
        break;
      case 'envelope':
        wasm.corvane_audio_set_envelope(message.attackMs, message.releaseMs);
        break;
      case 'drone':
        wasm.corvane_audio_set_drone(message.on ? 1 : 0);
        break;
      case 'sync':
        wasm.corvane_audio_set_sync(message.on ? 1 : 0);
        break;
      case 'raise':
        wasm.corvane_audio_set_sync_raise(message.value);
        break;
      case 'hold':
        wasm.corvane_audio_hold_pitch(message.on ? 1 : 0, message.value ?? 0);
        break;
      case 'stats':
        this.port.postMessage({
          type: 'stats',
          allocations: wasm.corvane_audio_allocations(),
          heapBytes: wasm.corvane_heap_bytes(),
          frequency: wasm.corvane_audio_frequency(),
          sounding: wasm.corvane_audio_sounding() !== 0,
        });
        break;
    }
  }

  process(inputs, outputs) {
    if (this.failed) return false;
    if (this.ring !== null) {
      const length = this.ring.takeNewest(this.textInput);
      if (length >= 0) this.wasm.corvane_audio_set_wave_text(length);
    }
    this.wasm.corvane_audio_render();
    const output = outputs[0];
    for (let c = 0; c < output.length; ++c) output[c].set(this.samples);
    return true;
  }
}

registerProcessor('corvane-oscillator', CorvaneProcessor);
