// Wave texts the tests share.

// Thirty-one pairs whose levels are written as a player might type them: far
// out of range, hexadecimal, unfinished exponents, signs, more digits than a
// double holds. The module reads each as its number reader does on every
// build, or not at all.
const oddLevels = ['1e-400', '2.5e0', '.75', '-1e999', '00003.5e-1', '0x1p3', '1e', '7.', '-0.0',
  '3.4028236e38', '1e-310', '0.1234567890123456789', '-2.25', '4.75', '+1', '1E1'];

export const oddText = Array.from({ length: 31 }, (_, i) =>
  `(${(-4.5 + 0.3 * i).toFixed(2)},${oddLevels[i % oddLevels.length]})`).join('');
