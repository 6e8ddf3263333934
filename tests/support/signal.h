// Measurements on rendered audio for tests: Goertzel magnitude, rising zero
// crossings, RMS and peak.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace corvane::measure {

// The amplitude of the component at the given frequency: a sine of peak A
// whose frequency fits a whole number of cycles into the samples gives A.
inline double goertzelMagnitude(const float* samples, std::size_t count, double frequency,
                                double sampleRate) {
    if (count == 0) {
        return 0.0;
    }
    constexpr double kTwoPi = 6.283185307179586;
    const double coefficient = 2.0 * std::cos(kTwoPi * frequency / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double current =
            static_cast<double>(samples[i]) + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

// The amplitude of harmonic `number` of a fundamental, over the whole
// number of the fundamental's cycles that the samples hold.
inline double harmonicOverWholeCycles(const std::vector<float>& samples, double sampleRate,
                                      double fundamental, int number) {
    const auto cycles =
        static_cast<std::size_t>(static_cast<double>(samples.size()) * fundamental / sampleRate);
    const auto count =
        static_cast<std::size_t>(static_cast<double>(cycles) * sampleRate / fundamental);
    return goertzelMagnitude(samples.data(), std::min(count, samples.size()), fundamental * number,
                             sampleRate);
}

// Places where the signal goes from below zero to zero or above.
inline std::size_t risingZeroCrossings(const float* samples, std::size_t count) {
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            ++crossings;
        }
    }
    return crossings;
}

// The frequency from the first to the last rising zero crossing, each placed
// between its two samples; 0 with fewer than two. For waves that cross zero
// rising once a cycle.
inline double risingCrossingFrequency(const std::vector<float>& samples, double sampleRate) {
    double first = -1.0;
    double last = -1.0;
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double at = static_cast<double>(i - 1) +
                              static_cast<double>(samples[i - 1]) / (samples[i - 1] - samples[i]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? static_cast<double>(crossings - 1) * sampleRate / (last - first) : 0.0;
}

inline double rms(const float* samples, std::size_t count) {
    if (count == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// The largest magnitude.
inline double peak(const float* samples, std::size_t count) {
    double largest = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        largest = std::max(largest, std::fabs(static_cast<double>(samples[i])));
    }
    return largest;
}

inline double goertzelMagnitude(const std::vector<float>& samples, double frequency,
                                double sampleRate) {
    return goertzelMagnitude(samples.data(), samples.size(), frequency, sampleRate);
}
inline std::size_t risingZeroCrossings(const std::vector<float>& samples) {
    return risingZeroCrossings(samples.data(), samples.size());
}
inline double rms(const std::vector<float>& samples) {
    return rms(samples.data(), samples.size());
}
inline double peak(const std::vector<float>& samples) {
    return peak(samples.data(), samples.size());
}

}  // namespace corvane::measure
