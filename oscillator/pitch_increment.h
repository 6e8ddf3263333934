// The phase increment of a pitch: radians per sample of the frequency
// 440 * 2^(10 * pitch - 5) Hz.
//
// A new pitch's increment comes without the platform's exp2 where that keeps
// its bits: the platform's exp2 is costly (the 32-bit build's runtime
// evaluates it on the x87 unit), and every block whose pitch moves needs a
// new increment.
//
// The fast value D approximates the exact V = 440 * 2^x * r * 2*pi, where
// x = 10 * pitch - 5 is the same double that the platform's path takes and r
// the inverse sample rate. With u = 2^-53:
// - s = 640 * pitch is exact (a float times 5 * 2^7). With m the integer
//   nearest s, n = m - 320 and g = s - m is exact, |g| <= 1/2; so, where
//   s - 320 = 64 * x, 2^x = 2^(n div 64) * 2^(j/64) * 2^(g/64) with
//   j = n mod 64. Where s - 320 does not fit a double (a pitch below 2^-27),
//   x holds it rounded, which moves 2^x by less than 2^-51 of itself.
//   Taking g from s rather than from x shortens the chain of dependent
//   operations that a new pitch waits for.
// - The entries 2^(j/64) are correctly rounded (error <= u).
// - 2^(g/64) is its Taylor polynomial of degree 4, whose remainder is at most
//   (ln 2 / 128)^5 / 120 * 2^(1/128) < 3.91e-14; its evaluation adds at most
//   about 2u, the rounded coefficients next to nothing.
// - 440 * r is exact (24 by 6 significant bits); the products with 2*pi, the
//   table entry and the polynomial round three times; 2^(n div 64) is exact.
// So, with the rounded x above, |D - V| < 4.1e-14 * V < 2^-44 * V. The
// platform's exp2 is taken to be within 2^-46 relatively (64 to 128 units in
// the last place; libraries promise one or two, and every float pitch from -1
// to 0.9 agrees on both builds); with its three products that round, its
// value is within 2^-45.9 * V. The two therefore lie less than 2^-43.5 * D
// apart, which is less than 2^9.5 units in the last place of D (D is below
// 2^53 of them).
//
// A double rounds to the float nearest it; within D's binade the floats are
// the doubles whose lowest 29 significand bits are 0, and the rounding
// boundaries those where these bits are 2^28. Where those bits of D lie more
// than 2^10 from 2^28, no boundary lies within 2^10 units of D, so D and the
// platform's value round to the same float (neither at a tie). Elsewhere the
// platform's path is taken: for 1842 of the 2.1 thousand million float
// pitches from -1 to 0.9 at 44.1 kHz. The range checks keep the float a
// normal one and every product clear of overflow and underflow.
//
// Every step is a double operation on SSE2 in both builds (no x87, no fused
// multiply-add), in the default rounding to nearest, so both compute the same
// D and decide alike.
#pragma once

#include <cstdint>

#include "four_lanes.h"
#include "phase_accumulator.h"

namespace corvane {

// The reference increment: in double precision with the platform's exp2,
// 440 * exp2(10 * pitch - 5), times the inverse sample rate, times 2*pi (the
// float 0x40C90FDB), rounded to single precision.
float platformPitchIncrement(float pitch, float inverseSampleRate);

namespace pitch_detail {

inline constexpr double kConcertA = 440.0;  // Hz at pitch 0.5
inline constexpr double kOctavesPerUnit = 10.0;
inline constexpr double kOctavesBelowA = 5.0;

inline constexpr int32_t kStepBits = 6;
inline constexpr int32_t kStepsPerOctave = 1 << kStepBits;
inline constexpr double kStepsPerUnit = kOctavesPerUnit * kStepsPerOctave;  // 640
inline constexpr double kStepsBelowA = kOctavesBelowA * kStepsPerOctave;    // 320
// Steps of s the fast path takes: x stays within 256 octaves of 0, beyond
// which 2^(n div 64) would not be normal.
inline constexpr double kFastSteps = (256.0 - kOctavesBelowA) * kStepsPerOctave;
// Added to s, rounds it to the integer m and takes 320 away, leaving n in the
// low bits of the sum (two's complement for a negative n); taken away from the
// sum again, it leaves m. An even integer, so that ties round alike.
inline constexpr double kRoundingShift = 0x1.8p52 - kStepsBelowA;
inline constexpr int32_t kExponentBias = 1023;

// 2^(j/64), correctly rounded.
inline constexpr double kStepPowers[kStepsPerOctave] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

// (ln 2 / 64)^k / k!: 2^(g/64) = 1 + c1 g + c2 g^2 + c3 g^3 + c4 g^4 + ...
inline constexpr double kC1 = 0x1.62e42fefa39efp-7;
inline constexpr double kC2 = 0x1.ebfbdff82c58fp-15;
inline constexpr double kC3 = 0x1.c6b08d704a0c0p-23;
inline constexpr double kC4 = 0x1.3b2ab6fba4e77p-31;

// Increments whose float is normal, with room for the guard.
inline constexpr double kLowestFastIncrement = 0x1p-125;
inline constexpr double kHighestFastIncrement = 0x1p127;

// The significand bits that a float drops, where it rounds, and how far from
// there the fast value has to lie (in units of its last place).
inline constexpr uint32_t kDroppedBits = 0x1FFFFFFF;
inline constexpr uint32_t kRoundingBoundary = 0x10000000;
inline constexpr uint32_t kGuardUnits = 1U << 10;

}  // namespace pitch_detail

// The same float from the table and polynomial above, where the guard shows
// that it rounds to the same float; false (and increment untouched)
// otherwise. Inline, so that on the 32-bit build no float passes through the
// stack and the x87 unit.
inline bool fastPitchIncrement(float pitch, float inverseSampleRate, float& increment) {
    using namespace pitch_detail;
    const double s = kStepsPerUnit * static_cast<double>(pitch);
    if (!(s >= -kFastSteps && s <= kFastSteps)) {
        return false;
    }
    const double shifted = s + kRoundingShift;
    const double g = s - (shifted - kRoundingShift);
    // n + 1023 * 64 is positive, so the shift gives n div 64 + 1023.
    const auto step = static_cast<int32_t>(lowBitsOf(shifted));
    const int32_t exponent = (step + kExponentBias * kStepsPerOctave) >> kStepBits;
    const double octavePower = doubleOfBiasedExponent(exponent);
    const double power = kStepPowers[step & (kStepsPerOctave - 1)] * octavePower;
    const double scale = kConcertA * static_cast<double>(inverseSampleRate) * kTwoPi;
    const double g2 = g * g;
    const double polynomial = (1.0 + kC1 * g) + g2 * ((kC2 + kC3 * g) + g2 * kC4);
    const double value = power * scale * polynomial;
    if (!(value >= kLowestFastIncrement && value <= kHighestFastIncrement)) {
        return false;
    }
    const uint32_t dropped = lowBitsOf(value) & kDroppedBits;
    // Whether |dropped - boundary| <= guard, in one unsigned comparison.
    if (dropped - (kRoundingBoundary - kGuardUnits) <= 2 * kGuardUnits) {
        return false;
    }
    increment = static_cast<float>(value);
    return true;
}

// The increment of platformPitchIncrement, bit for bit, mostly without the
// platform's exp2 (about one pitch in a million needs it).
inline float pitchIncrement(float pitch, float inverseSampleRate) {
    float increment;
    if (fastPitchIncrement(pitch, inverseSampleRate, increment)) {
        return increment;
    }
    return platformPitchIncrement(pitch, inverseSampleRate);
}

}  // namespace corvane
