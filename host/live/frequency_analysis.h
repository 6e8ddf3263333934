// The output's spectrum for the display: a Hann-windowed FFT in decibels.
#pragma once

#include <cstddef>
#include <vector>

namespace corvane::live {

// samples.size() must be a power of two. Bin k lies at k · rate / size; a
// full-scale sine reads 0 dB.
std::vector<float> spectrumDecibels(const std::vector<float>& samples);

// A rising zero crossing, searched backwards from just before `last`, so that
// a scope trace starting there stands still; 0 when there is none.
std::size_t risingZeroBefore(const std::vector<float>& samples, std::size_t last);

}  // namespace corvane::live
