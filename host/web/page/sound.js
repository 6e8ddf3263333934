// The sound: an AudioContext, the module's audio side in an AudioWorklet,
// and an AnalyserNode for the scope and the spectrum. The same voice node
// plays in an OfflineAudioContext for a render that can be measured.

export const kProcessorName = "corvane";
const kWorkletFile = "worklet.js";
const kAnalyserSize = 8192;

// The worklet's node with the calls the page makes of it.
export class VoiceNode {
  static async make(context, wasmModule) {
    await context.audioWorklet.addModule(new URL(kWorkletFile, import.meta.url));
    const node = new AudioWorkletNode(context, kProcessorName, {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
      processorOptions: { module: wasmModule },
    });
    const voice = new VoiceNode(node);
    await voice.ready;
    return voice;
  }

  constructor(node) {
    this.node = node;
    this.port = node.port;
    this.lastFrequency = 0;
    this.replies = [];
    this.ready = new Promise((resolve, reject) => {
      this.port.onmessage = ({ data }) => {
        if (data.type === "ready") resolve();
        else if (data.type === "failed") reject(new Error(data.message));
        else if (data.type === "frequency") this.lastFrequency = data.hz;
        else if (data.type === "stats") this.replies.shift()?.(data);
      };
    });
  }

  post(message) { this.port.postMessage(message); }
  setWave(text) { this.post({ type: "wave", text }); }
  midi(bytes) { this.post({ type: "midi", bytes: Array.from(bytes) }); }
  noteOn(note, velocity = 100) { this.midi([0x90, note, velocity]); }
  noteOff(note) { this.midi([0x80, note, 0]); }
  setEnvelope(attackMs, releaseMs) { this.post({ type: "envelope", attackMs, releaseMs }); }
  setDrone(on) { this.post({ type: "drone", on }); }
  setSync(on) { this.post({ type: "sync", on }); }
  setSyncRaise(raise) { this.post({ type: "syncRaise", raise }); }
  holdPitch(on, value) { this.post({ type: "holdPitch", on, value }); }
  frequency() { return this.lastFrequency; }

  // The worklet's allocation count and memory size.
  stats() {
    return new Promise((resolve) => {
      this.replies.push(resolve);
      this.post({ type: "stats" });
    });
  }
}

export class Sound {
  static async start(wasmModule) {
    const context = new AudioContext({ latencyHint: "interactive" });
    await context.resume();
    const voice = await VoiceNode.make(context, wasmModule);
    const analyser = new AnalyserNode(context, { fftSize: kAnalyserSize, smoothingTimeConstant: 0.5 });
    voice.node.connect(analyser);
    analyser.connect(context.destination);
    return new Sound(context, voice, analyser);
  }

  constructor(context, voice, analyser) {
    this.context = context;
    this.voice = voice;
    this.analyser = analyser;
  }

  setWave(text) { this.voice.setWave(text); }
  midi(bytes) { this.voice.midi(bytes); }
  noteOn(note) { this.voice.noteOn(note); }
  noteOff(note) { this.voice.noteOff(note); }
  setEnvelope(attackMs, releaseMs) { this.voice.setEnvelope(attackMs, releaseMs); }
  setDrone(on) { this.voice.setDrone(on); }
  setSync(on) { this.voice.setSync(on); }
  setSyncRaise(raise) { this.voice.setSyncRaise(raise); }
  frequency() { return this.voice.frequency(); }
}
