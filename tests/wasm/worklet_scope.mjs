// An AudioWorkletGlobalScope in Node, as far as worklet.js needs one: the
// processor class, registerProcessor, the context's rate, and a port whose
// messages the test hands over itself.
export async function loadProcessor(workletPath, rate) {
  let registered = null;
  globalThis.sampleRate = rate;
  globalThis.AudioWorkletProcessor = class {
    constructor() {
      this.port = { sent: [], onmessage: null, postMessage(message) { this.sent.push(message); } };
    }
  };
  globalThis.registerProcessor = (name, processor) => { registered = processor; };
  await import(workletPath);
  return registered;
}

// The processor made as the node would make it, or an error with the
// message it posted.
export function makeProcessor(Processor, processorOptions) {
  const processor = new Processor({ processorOptions });
  const error = processor.port.sent.find((message) => message.type === 'error');
  if (error) throw new Error(error.message);
  return processor;
}

export function send(processor, message) {
  processor.port.onmessage({ data: message });
}

// Calls process() as the audio thread does, into one mono output, and
// returns every sample.
export function renderFrames(processor, frames) {
  const quantum = 128;
  const channel = new Float32Array(quantum);
  const outputs = [[channel]];
  const inputs = [];
  const samples = new Float32Array(frames);
  for (let done = 0; done < frames; done += quantum) {
    processor.process(inputs, outputs, {});
    samples.set(channel.subarray(0, Math.min(quantum, frames - done)), done);
  }
  return samples;
}
