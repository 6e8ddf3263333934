// The sound: an AudioContext started by the player's first press, the
// module's audio side in its worklet, and an AnalyserNode behind it for the
// scope and the spectrum.
import { Audio } from "./corvane_audio.js";

const kAnalyserSize = 8192;
const kFrequencyPollMs = 100;  // how often the marks follow the note

export class Sound {
  static async start(wasmModule) {
    const context = new AudioContext({ latencyHint: "interactive" });
    await context.resume();
    const audio = await Audio.start(context, wasmModule);
    const analyser = new AnalyserNode(context,
                                      { fftSize: kAnalyserSize, smoothingTimeConstant: 0.5 });
    audio.node.connect(analyser);
    analyser.connect(context.destination);
    return new Sound(context, audio, analyser);
  }

  constructor(context, audio, analyser) {
    this.context = context;
    this.audio = audio;
    this.analyser = analyser;
    this.hz = 0;
    setInterval(async () => {
      const { frequency, sounding } = await audio.stats();
      this.hz = sounding ? frequency : 0;
    }, kFrequencyPollMs);
  }

  // The sounding note's frequency, 0 when nothing sounds.
  frequency() { return this.hz; }
}
