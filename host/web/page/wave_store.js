// Where the wave lives outside the module: the browser's storage, which a
// reload finds again, and the page's address (#wave=TEXT), which a link
// carries to someone else.

const kStorageKey = "corvane.wave";
const kFragmentKey = "wave=";

// Why a text is not a wave to open with, or "" when it is one; warningOf
// is the host's own check of the text (Panel.waveWarning).
export function waveTextProblem(text, warningOf) {
  if (text.trim() === "") return "it is empty";
  return warningOf(text).replace(/^warning: /, "");
}

// The wave named in the page's address: { text } when there is one,
// { problem } when the address holds one that is not a wave text, or null.
export function waveFromAddress(warningOf, hash = location.hash) {
  const fragment = hash.startsWith("#") ? hash.slice(1) : hash;
  if (!fragment.startsWith(kFragmentKey)) return null;
  let text;
  try {
    text = decodeURIComponent(fragment.slice(kFragmentKey.length));
  } catch {
    return { problem: "its escapes (%) are broken" };
  }
  const problem = waveTextProblem(text, warningOf);
  return problem ? { problem } : { text: text.trim() };
}

// The address of this page opening with the wave. Brackets, commas, signs
// and points stay as they are, so a link still reads as the text.
export function addressWithWave(text, base = location.href) {
  const url = new URL(base);
  url.hash = kFragmentKey + text.replace(/[^0-9A-Za-z().,+\-]/g, encodeURIComponent);
  return url.href;
}

export function showWaveInAddress(text) {
  history.replaceState(null, "", addressWithWave(text));
}

// The stored wave, or null when there is none or it is not a wave text.
export function storedWave(warningOf) {
  try {
    const text = localStorage.getItem(kStorageKey);
    return text !== null && waveTextProblem(text, warningOf) === "" ? text : null;
  } catch {
    return null;  // storage refused (private windows, file: pages)
  }
}

export function storeWave(text) {
  try {
    localStorage.setItem(kStorageKey, text);
  } catch {
    // Without storage the wave still travels in the address.
  }
}
