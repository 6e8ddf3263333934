// An in-place radix-2 FFT, enough for a picture refreshed 30 times a second.
#include "live/frequency_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace corvane::live {
namespace {

// Turns a block of samples into decibels per frequency bin and finds a steady starting point for a
// scope trace. spectrumDecibels() applies a Hann window, runs the in-place transform and scales
// the lower half of the bins; the upper half mirrors it for real input. risingZeroBefore() works
// on raw samples and needs no transform.
constexpr double kPi = 3.14159265358979323846;
constexpr float kFloorDb = -140.0f;

void fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    // Puts the data in bit-reversed order, with j counting up from the top bit: for 8 values, 1
    // swaps with 4 and 3 with 6. The test i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

}  // namespace

std::vector<float> spectrumDecibels(const std::vector<float>& samples) {
    const std::size_t n = samples.size();
    std::vector<std::complex<double>> data(n);
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / n);
        windowSum += window;
        data[i] = samples[i] * window;
    }
    fft(data);
    std::vector<float> decibels(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        // A sine of amplitude A centred on bin k has the magnitude A * windowSum / 2 there, so
        // this gives A back: 1.0 reads 0 dB and 0.5 about -6 dB.
        const double amplitude = 2.0 * std::abs(data[k]) / windowSum;
        decibels[k] = amplitude > 0.0
                          ? std::max(kFloorDb, static_cast<float>(20.0 * std::log10(amplitude)))
                          : kFloorDb;
    }
    return decibels;
}

std::size_t risingZeroBefore(const std::vector<float>& samples, std::size_t last) {
    // Index 0 is never tested, as it has no sample before it, so a return of 0 cannot be a
    // crossing.
    for (std::size_t i = std::min(last, samples.size() - 1); i > 0; --i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            return i;
        }
    }
    return 0;
}

}  // namespace corvane::live
