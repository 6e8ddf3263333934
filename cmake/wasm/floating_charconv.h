// emscripten's libc++ (3.1.6) has std::to_chars and std::from_chars for
// integers only. Its C library, musl, prints and reads a double from its
// exact value, and a standalone WebAssembly program has only the C locale, so
// the floating-point forms are filled in here on snprintf and strtod, as the
// C++ library specifies them. The wasm build includes this before every
// C++ source (CMakeLists.txt).
#pragma once

#ifdef __cplusplus

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace corvane::wasm_charconv {

// Numbers this long or shorter are read from a copy on the stack.
inline constexpr std::size_t kStackCopy = 256;
// The longest "%.*f" of a double at the precisions used (up to 700 digits).
inline constexpr std::size_t kPrintBuffer = 1100;

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool startsWithNoCase(const char* first, const char* last, const char* word) {
    for (; *word != '\0'; ++first, ++word) {
        if (first == last || (*first | 0x20) != *word) {
            return false;
        }
    }
    return true;
}

// The end of the longest number of the format at first, or null for none;
// nonzero tells whether a mantissa digit other than 0 came.
inline const char* numberEnd(const char* first, const char* last, std::chars_format format,
                             bool& nonzero) {
    const char* at = first;
    int digits = 0;
    for (; at != last && isDigit(*at); ++at, ++digits) {
        nonzero = nonzero || *at != '0';
    }
    if (at != last && *at == '.') {
        ++at;
        for (; at != last && isDigit(*at); ++at, ++digits) {
            nonzero = nonzero || *at != '0';
        }
    }
    if (digits == 0) {
        return nullptr;
    }
    const bool exponentAllowed = format != std::chars_format::fixed;
    const bool exponentNeeded = format == std::chars_format::scientific;
    const char* exponent = at;
    if (exponentAllowed && exponent != last && (*exponent == 'e' || *exponent == 'E')) {
        ++exponent;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) {
            ++exponent;
        }
        if (exponent != last && isDigit(*exponent)) {
            while (exponent != last && isDigit(*exponent)) {
                ++exponent;
            }
            return exponent;
        }
    }
    return exponentNeeded ? nullptr : at;
}

}  // namespace corvane::wasm_charconv

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                          : format == chars_format::hex        ? "%.*a"
                                                               : "%.*g";
    char printed[corvane::wasm_charconv::kPrintBuffer];
    const int length = std::snprintf(printed, sizeof printed, pattern, precision, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof printed || length > last - first) {
        return {last, errc::value_too_large};
    }
    for (int i = 0; i < length; ++i) {
        first[i] = printed[i];
    }
    return {first + length, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    using namespace corvane::wasm_charconv;
    const char* at = first;
    const bool negative = at != last && *at == '-';
    at += negative ? 1 : 0;
    if (startsWithNoCase(at, last, "inf") || startsWithNoCase(at, last, "nan")) {
        const bool infinite = (*at | 0x20) == 'i';
        const char* end = at + 3;
        if (infinite && startsWithNoCase(at, last, "infinity")) {
            end = at + 8;
        }
        const double magnitude = infinite ? HUGE_VAL : NAN;
        value = negative ? -magnitude : magnitude;
        return {end, errc()};
    }
    bool nonzero = false;
    const char* end = numberEnd(at, last, format, nonzero);
    if (end == nullptr || format == chars_format::hex) {
        return {first, errc::invalid_argument};
    }
    const auto length = static_cast<std::size_t>(end - first);
    char stackCopy[kStackCopy + 1];
    std::string heapCopy;
    char* copy = stackCopy;
    if (length > kStackCopy) {
        heapCopy.assign(first, length);
        copy = heapCopy.data();
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            stackCopy[i] = first[i];
        }
        stackCopy[length] = '\0';
    }
    const double read = std::strtod(copy, nullptr);
    // Out of range: a number too large for a double, or one too small for
    // its least subnormal; the value then stays as it was.
    if (std::isinf(read) || (read == 0.0 && nonzero)) {
        return {end, errc::result_out_of_range};
    }
    value = read;
    return {end, errc()};
}

}  // namespace std

#endif
