// Conversions to int32 that are defined for every input: out-of-range values
// saturate at the int32 limits and NaN gives 0, so far-off levels and empty
// views never reach an undefined float-to-int conversion.
#pragma once

#include <cstdint>
#include <limits>

namespace corvane {

inline constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

// Truncates toward zero, as a plain conversion does for values in range.
constexpr int32_t saturatingTrunc(double value) {
    if (!(value == value)) {
        return 0;  // NaN
    }
    // 2^31 and -2^31 - 1 are exact doubles; anything strictly between them
    // truncates into range.
    if (value >= 2147483648.0) {
        return kInt32Max;
    }
    if (value <= -2147483649.0) {
        return kInt32Min;
    }
    return static_cast<int32_t>(value);
}

// Integer sums and differences of panel coordinates, kept inside int32.
constexpr int32_t saturatingInt32(int64_t value) {
    if (value > kInt32Max) {
        return kInt32Max;
    }
    if (value < kInt32Min) {
        return kInt32Min;
    }
    return static_cast<int32_t>(value);
}

constexpr int32_t saturatingAdd(int32_t a, int32_t b) {
    return saturatingInt32(static_cast<int64_t>(a) + b);
}

constexpr int32_t saturatingSubtract(int32_t a, int32_t b) {
    return saturatingInt32(static_cast<int64_t>(a) - b);
}

}  // namespace corvane
