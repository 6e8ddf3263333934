// Exact decimal-to-double conversion: a short exact path and a big-integer path.
#include "decimal_scan.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "big_unsigned.h"

namespace corvane {
namespace {

// Every rounding boundary between two doubles has fewer significant digits than this,
// so the digits past it only matter as "some nonzero digit follows".
constexpr std::size_t kMaxSignificantDigits = 800;
// Exponent digits beyond this magnitude cannot change the outcome.
constexpr std::int64_t kExponentLimit = 1000000000;
// With the value written as 0.ddd x 10^k: k >= 310 means at least 10^309, above the
// largest double; k <= -324 means below 10^-324, under half the least subnormal.
constexpr std::int64_t kOverflowPoint = 310;
constexpr std::int64_t kUnderflowPoint = -324;

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kLeastExponent = -1074;  // weight of the least subnormal's bit
constexpr int kMaxBiasedExponent = 2047;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kMantissaBits;
constexpr std::uint64_t kExactIntegerLimit = std::uint64_t{1} << 53;
constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << kMantissaBits;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// Powers of ten that doubles hold exactly.
constexpr int kMaxExactPowerOf10 = 22;
constexpr double kExactPowersOf10[kMaxExactPowerOf10 + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::size_t kMaxShortDigits = 19;  // fits an unsigned 64-bit integer

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

double fromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The significant digits of the mantissa and where its decimal point stands.
struct DecimalDigits {
    std::string digits;      // no leading zeros; the first digit is nonzero unless empty
    std::int64_t point = 0;  // value = 0.digits x 10^point
    bool sticky = false;     // nonzero digits were dropped past kMaxSignificantDigits

    void addIntegerDigit(char c) {
        if (digits.empty() && c == '0') {
            return;
        }
        ++point;
        keep(c);
    }

    void addFractionDigit(char c) {
        if (digits.empty() && c == '0') {
            --point;
            return;
        }
        keep(c);
    }

    void keep(char c) {
        if (digits.size() < kMaxSignificantDigits) {
            digits.push_back(c);
        } else if (c != '0') {
            sticky = true;
        }
    }
};

// The double nearest to digits x 10^exponent10 by one floating-point operation, where
// that is exact: the mantissa below 2^53 and the power of ten a double itself.
bool tryExactShortPath(const std::string& digits, std::int64_t exponent10, double& result) {
    if (digits.size() > kMaxShortDigits || exponent10 < -kMaxExactPowerOf10 ||
        exponent10 > kMaxExactPowerOf10) {
        return false;
    }
    std::uint64_t mantissa = 0;
    for (char c : digits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (mantissa >= kExactIntegerLimit) {
        return false;
    }
    // Both operands are exact, so the one rounding of the product or quotient is the
    // correct one.
    const double exactMantissa = static_cast<double>(mantissa);
    result = exponent10 >= 0 ? exactMantissa * kExactPowersOf10[exponent10]
                             : exactMantissa / kExactPowersOf10[-exponent10];
    return true;
}

// Bits of the double nearest to digits x 10^exponent10, ties to even, by exact division.
std::uint64_t roundExactly(const std::string& digits, std::int64_t exponent10) {
    BigUnsigned numerator;
    for (char c : digits) {
        numerator.multiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
    }
    BigUnsigned denominator(1);
    if (exponent10 >= 0) {
        numerator.multiplyByPowerOf10(static_cast<unsigned>(exponent10));
    } else {
        denominator.multiplyByPowerOf10(static_cast<unsigned>(-exponent10));
    }

    // Find b with 2^b <= value < 2^(b+1).
    std::int64_t binaryExponent = static_cast<std::int64_t>(numerator.bitLength()) -
                                  static_cast<std::int64_t>(denominator.bitLength());
    {
        BigUnsigned scaledNumerator = numerator;
        BigUnsigned scaledDenominator = denominator;
        if (binaryExponent >= 0) {
            scaledDenominator.shiftLeft(static_cast<std::size_t>(binaryExponent));
        } else {
            scaledNumerator.shiftLeft(static_cast<std::size_t>(-binaryExponent));
        }
        if (BigUnsigned::compare(scaledNumerator, scaledDenominator) < 0) {
            --binaryExponent;
        }
    }
    if (binaryExponent > kExponentBias) {
        return kInfinityBits;
    }

    // Quotient in units of the result's last bit: below 2^53 by the choice of b.
    std::int64_t unitExponent = binaryExponent - kMantissaBits;
    if (unitExponent < kLeastExponent) {
        unitExponent = kLeastExponent;
    }
    if (unitExponent >= 0) {
        denominator.shiftLeft(static_cast<std::size_t>(unitExponent));
    } else {
        numerator.shiftLeft(static_cast<std::size_t>(-unitExponent));
    }
    std::uint64_t quotient = 0;
    BigUnsigned step = denominator;
    step.shiftLeft(kMantissaBits);
    for (int bit = kMantissaBits; bit >= 0; --bit) {
        if (BigUnsigned::compare(numerator, step) >= 0) {
            numerator.subtract(step);
            quotient |= std::uint64_t{1} << bit;
        }
        step.shiftRightOne();
    }

    // Round to nearest by comparing twice the remainder with the divisor.
    numerator.shiftLeft(1);
    const int half = BigUnsigned::compare(numerator, denominator);
    if (half > 0 || (half == 0 && (quotient & 1u) != 0)) {
        ++quotient;
    }
    if (quotient == kExactIntegerLimit) {
        quotient = kHiddenBit;
        ++unitExponent;
    }
    if (quotient < kHiddenBit) {
        return quotient;  // subnormal or zero: the unit is the least subnormal
    }
    const std::int64_t biased = unitExponent + kMantissaBits + kExponentBias;
    if (biased >= kMaxBiasedExponent) {
        return kInfinityBits;
    }
    return (static_cast<std::uint64_t>(biased) << kMantissaBits) | (quotient - kHiddenBit);
}

}  // namespace

ScannedDecimal scanDecimal(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    DecimalDigits mantissa;
    bool anyDigit = false;
    for (; i < size && isDigit(text[i]); ++i) {
        anyDigit = true;
        mantissa.addIntegerDigit(text[i]);
    }
    if (i < size && text[i] == '.') {
        for (++i; i < size && isDigit(text[i]); ++i) {
            anyDigit = true;
            mantissa.addFractionDigit(text[i]);
        }
    }
    if (!anyDigit) {
        return {};
    }

    std::int64_t exponent = 0;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < size && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < size && isDigit(text[j])) {
            for (; j < size && isDigit(text[j]); ++j) {
                if (exponent < kExponentLimit) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            i = j;
        }
    }

    const std::uint64_t sign = negative ? kSignBit : 0;
    std::string& digits = mantissa.digits;
    while (!digits.empty() && digits.back() == '0' && !mantissa.sticky) {
        digits.pop_back();
    }
    if (digits.empty()) {
        return {fromBits(sign), i};
    }
    const std::int64_t point = mantissa.point + exponent;
    if (point >= kOverflowPoint) {
        return {fromBits(sign | kInfinityBits), i};
    }
    if (point <= kUnderflowPoint) {
        return {fromBits(sign), i};
    }
    if (mantissa.sticky) {
        digits.push_back('1');  // stands for the dropped digits: a little above the kept ones
    }
    const std::int64_t exponent10 = point - static_cast<std::int64_t>(digits.size());

    double magnitude = 0.0;
    if (!tryExactShortPath(digits, exponent10, magnitude)) {
        magnitude = fromBits(roundExactly(digits, exponent10));
    }
    return {negative ? -magnitude : magnitude, i};
}

}  // namespace corvane
