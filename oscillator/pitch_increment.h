// The phase increment of a pitch: radians per sample of the frequency
// 440 * 2^(10 * pitch - 5) Hz.
#pragma once

namespace corvane {

// The increment as it has always been worked out: in double precision with
// the platform's exp2, 440 * exp2(10 * pitch - 5), times the inverse sample
// rate, times 2*pi (the float 0x40C90FDB), rounded to single precision.
float platformPitchIncrement(float pitch, float inverseSampleRate);

// The same float from a faster evaluation, where that evaluation shows that
// it rounds to the same float; false (and increment untouched) otherwise.
bool fastPitchIncrement(float pitch, float inverseSampleRate, float& increment);

// The increment of platformPitchIncrement, bit for bit, mostly without the
// platform's exp2 (about one pitch in a million needs it).
float pitchIncrement(float pitch, float inverseSampleRate);

}  // namespace corvane
