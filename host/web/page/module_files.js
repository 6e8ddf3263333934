// The module built to WebAssembly, compiled once on the main thread: the
// panel's instance is made from it here, and the same compiled module goes
// to the audio worklet, which cannot fetch.

export const kModuleFile = "corvane.wasm";

export function compileModule() {
  return WebAssembly.compileStreaming(fetch(new URL(kModuleFile, import.meta.url)));
}

export async function instantiatePanel(module) {
  return WebAssembly.instantiate(module, {});
}
