// strtod's decimal syntax around std::from_chars, which rounds correctly
// without the C library or the locale, but for one path of the 32-bit build.
#include "decimal_scan.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace corvane {
namespace {

// Exponent digits beyond this magnitude cannot change the outcome.
constexpr std::int64_t kExponentLimit = 1000000000;

// Where a mantissa below 2^53 times a power of ten that a double holds exactly
// is rounded once. from_chars takes this path too, but the 32-bit build's
// libstdc++ multiplies in x87 extended precision there and rounds twice.
constexpr std::uint64_t kExactIntegerLimit = std::uint64_t{1} << 53;
constexpr std::int64_t kMaxExactPowerOf10 = 22;
constexpr double kExactPowersOf10[kMaxExactPowerOf10 + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t kMaxShortDigits = 19;  // fits an unsigned 64-bit integer

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number that from_chars accepted, as significant digits x 10^exponent.
struct DecimalParts {
    std::uint64_t digits = 0;      // as an integer, while there are at most kMaxShortDigits
    std::int64_t significant = 0;  // digits from the first nonzero one on
    std::int64_t exponent = 0;
};

DecimalParts splitNumber(std::string_view number) {
    DecimalParts parts;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (!isDigit(c)) {
            break;
        }
        if (fraction) {
            --parts.exponent;
        }
        if ((parts.significant > 0 || c != '0') && ++parts.significant <= kMaxShortDigits) {
            parts.digits = parts.digits * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    if (i == number.size()) {
        return parts;
    }
    std::string_view exponent = number.substr(i + 1);  // past the e
    const bool negative = exponent.front() == '-';
    if (exponent.front() == '-' || exponent.front() == '+') {
        exponent.remove_prefix(1);
    }
    std::int64_t magnitude = 0;
    const std::from_chars_result read =
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), magnitude);
    if (read.ec != std::errc() || magnitude > kExponentLimit) {
        magnitude = kExponentLimit;
    }
    parts.exponent += negative ? -magnitude : magnitude;
    return parts;
}

bool isExactProduct(const DecimalParts& parts) {
    return parts.significant <= kMaxShortDigits && parts.digits <= kExactIntegerLimit &&
           parts.exponent >= 0 && parts.exponent <= kMaxExactPowerOf10;
}

}  // namespace

ScannedDecimal scanDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars would also take a second sign, infinities and not-a-numbers.
    if (i == text.size() || !(isDigit(text[i]) || text[i] == '.')) {
        return {};
    }
    const char* const first = text.data() + i;
    double magnitude = 0.0;
    const std::from_chars_result read =
        std::from_chars(first, text.data() + text.size(), magnitude, std::chars_format::general);
    if (read.ec == std::errc::invalid_argument) {
        return {};
    }
    const std::string_view number(first, static_cast<std::size_t>(read.ptr - first));
    if (read.ec == std::errc::result_out_of_range) {
        // The first significant digit stands at 10^(significant + exponent - 1):
        // far above the largest double or far below the least one.
        const DecimalParts parts = splitNumber(number);
        const bool huge = parts.significant + parts.exponent > 0;
        magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (magnitude >= static_cast<double>(kExactIntegerLimit)) {
        // Below 2^53 such a product is an integer that the double holds exactly.
        const DecimalParts parts = splitNumber(number);
        if (isExactProduct(parts)) {
            magnitude = static_cast<double>(parts.digits) * kExactPowersOf10[parts.exponent];
        }
    }
    return {negative ? -magnitude : magnitude, static_cast<std::size_t>(read.ptr - text.data())};
}

}  // namespace corvane
