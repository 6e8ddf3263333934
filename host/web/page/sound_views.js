// The scope and the spectrum of what the page plays, read from an
// AnalyserNode once a frame. The scope starts its trace on a rising zero
// crossing so that the wave stands still; the spectrum has a logarithmic
// frequency axis, decibels, and the note's harmonics marked by number.

const kLowHz = 20;
const kTopDb = 0;
const kBottomDb = -96;
const kGridDb = 24;
const kHarmonics = 31;
const kLabelGap = 6;  // CSS pixels between harmonic numbers
const kColors = {
  background: "#10141c",
  grid: "#303848",
  label: "#8d97aa",
  curve: "#78b4f0",
  mark: "#e6b45a",
};

// A canvas drawn at device pixels, with its size in CSS pixels.
function prepare(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const context = canvas.getContext("2d");
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.fillStyle = kColors.background;
  context.fillRect(0, 0, canvas.clientWidth, canvas.clientHeight);
  return { context, width: canvas.clientWidth, height: canvas.clientHeight };
}

// The index of a rising zero crossing at or before `last`, or 0.
export function risingZeroBefore(samples, last) {
  for (let i = Math.min(last, samples.length - 1); i > 0; --i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) return i;
  }
  return 0;
}

export class SoundViews {
  constructor(scope, spectrum, analyser, frequencyOfNote) {
    this.scope = scope;
    this.spectrum = spectrum;
    this.analyser = analyser;
    this.frequencyOfNote = frequencyOfNote;  // () => Hz, 0 when silent
    this.samples = new Float32Array(analyser.fftSize);
    this.decibels = new Float32Array(analyser.frequencyBinCount);
    const frame = () => {
      this.draw();
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  draw() {
    this.analyser.getFloatTimeDomainData(this.samples);
    this.analyser.getFloatFrequencyData(this.decibels);
    this.drawScope();
    this.drawSpectrum();
  }

  drawScope() {
    const { context, width, height } = prepare(this.scope);
    context.strokeStyle = kColors.grid;
    context.beginPath();
    context.moveTo(0, height / 2);
    context.lineTo(width, height / 2);
    context.stroke();
    // One sample a CSS pixel, ending as near the newest sample as the
    // crossing allows.
    const span = Math.min(Math.floor(width), this.samples.length);
    const start = risingZeroBefore(this.samples, this.samples.length - span);
    context.strokeStyle = kColors.curve;
    context.beginPath();
    for (let x = 0; x < span; ++x) {
      const y = height / 2 - (this.samples[start + x] * height) / 2;
      if (x === 0) context.moveTo(x, y);
      else context.lineTo(x, y);
    }
    context.stroke();
  }

  drawSpectrum() {
    const { context, width, height } = prepare(this.spectrum);
    const rate = this.analyser.context.sampleRate;
    const topHz = rate / 2;
    const xOf = (hz) => (width * Math.log(hz / kLowHz)) / Math.log(topHz / kLowHz);
    const yOf = (db) =>
      (height * (kTopDb - Math.min(kTopDb, Math.max(kBottomDb, db)))) / (kTopDb - kBottomDb);
    context.font = "10px system-ui, sans-serif";
    context.strokeStyle = kColors.grid;
    context.fillStyle = kColors.label;
    for (let db = kTopDb - kGridDb; db > kBottomDb; db -= kGridDb) {
      context.beginPath();
      context.moveTo(0, yOf(db));
      context.lineTo(width, yOf(db));
      context.stroke();
      context.fillText(`${db} dB`, 2, yOf(db) - 2);
    }
    const frequency = this.frequencyOfNote();
    context.strokeStyle = kColors.mark;
    context.fillStyle = kColors.mark;
    let lastLabel = -Infinity;
    for (let n = 1; n <= kHarmonics && frequency > 0; ++n) {
      const hz = n * frequency;
      if (hz < kLowHz || hz >= topHz) continue;
      const x = xOf(hz);
      context.beginPath();
      context.moveTo(x, height - 10);
      context.lineTo(x, height);
      context.stroke();
      const label = String(n);
      const labelWidth = context.measureText(label).width;
      if (x - labelWidth / 2 - lastLabel >= kLabelGap) {
        context.fillText(label, x - labelWidth / 2, height - 12);
        lastLabel = x + labelWidth / 2;
      }
    }
    const binHz = rate / this.analyser.fftSize;
    context.strokeStyle = kColors.curve;
    context.beginPath();
    let started = false;
    for (let k = 1; k < this.decibels.length; ++k) {
      const hz = k * binHz;
      if (hz < kLowHz) continue;
      const x = xOf(hz);
      const y = yOf(this.decibels[k]);
      if (started) context.lineTo(x, y);
      else context.moveTo(x, y);
      started = true;
    }
    context.stroke();
  }
}
