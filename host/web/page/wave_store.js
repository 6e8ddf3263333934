// Where the wave lives outside the module: the browser's storage, which a
// reload finds again, and the page's address (#wave=TEXT), which a link
// carries to someone else.

const kStorageKey = "corvane.wave";
const kFragmentKey = "wave=";
const kHarmonics = 31;

// One pair as the panel writes it: "(x,y)", each a decimal number.
const kNumber = String.raw`\s*[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?\s*`;
const kPair = new RegExp(String.raw`\(${kNumber},${kNumber}\)`, "y");

// The number of "(x,y)" pairs the text holds, back to back and nothing
// else; -1 when something else stands in it.
export function countPairs(text) {
  kPair.lastIndex = 0;
  let pairs = 0;
  while (kPair.lastIndex < text.length) {
    if (!kPair.test(text)) return -1;
    ++pairs;
  }
  return pairs;
}

// Why a text is not a wave the panel would write, or "" when it is one.
export function waveTextProblem(text) {
  if (text.trim() === "") return "it is empty";
  const pairs = countPairs(text.trim());
  if (pairs < 0) return "it holds something other than pairs \"(x,y)\" of numbers";
  if (pairs !== kHarmonics) return `it holds ${pairs} pairs "(x,y)", not ${kHarmonics}`;
  return "";
}

// The wave named in the page's address: { text } when there is one,
// { problem } when the address holds one that is not a wave text, or null.
export function waveFromAddress(hash = location.hash) {
  const fragment = hash.startsWith("#") ? hash.slice(1) : hash;
  if (!fragment.startsWith(kFragmentKey)) return null;
  let text;
  try {
    text = decodeURIComponent(fragment.slice(kFragmentKey.length));
  } catch {
    return { problem: "its escapes (%) are broken" };
  }
  const problem = waveTextProblem(text);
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
export function storedWave() {
  try {
    const text = localStorage.getItem(kStorageKey);
    return text !== null && waveTextProblem(text) === "" ? text : null;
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
