// Exact decimal expansion of a double and the two roundings that the printers need.
#include "decimal_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "big_unsigned.h"

namespace corvane {
namespace {

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kSubnormalExponent = -1074;  // weight of the last bit when the exponent field is 0
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kMantissaBits) - 1;
constexpr int kGeneralPrecision = 6;     // significant digits of "%g"
constexpr int kLeastFixedExponent = -4;  // "%g" keeps fixed notation from 1e-4 on
constexpr int kMinExponentDigits = 2;

// A positive finite value as 0.digits x 10^point, digits without leading or trailing zeros.
struct ExactDecimal {
    std::string digits;
    int point = 0;
};

ExactDecimal exactDecimal(double magnitude) {
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
    std::uint64_t mantissa = bits & kFractionMask;
    int exponent = kSubnormalExponent;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << kMantissaBits;
        exponent = biased - kExponentBias - kMantissaBits;
    }
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    // m x 2^-n = (m x 5^n) x 10^-n: an integer times a power of ten either way.
    BigUnsigned integer(mantissa);
    int exponent10 = 0;
    if (exponent >= 0) {
        integer.shiftLeft(static_cast<std::size_t>(exponent));
    } else {
        integer.multiplyByPowerOf5(static_cast<unsigned>(-exponent));
        exponent10 = exponent;
    }
    ExactDecimal result;
    result.digits = integer.toDecimal();
    result.point = static_cast<int>(result.digits.size()) + exponent10;
    while (result.digits.back() == '0') {
        result.digits.pop_back();
    }
    return result;
}

// Adds one unit at the last digit; true when the carry runs out of the front.
bool incrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

bool appendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

// What both formats share: a non-finite value is written whole (false); any
// other gets its sign, and its magnitude is left to print (true).
bool appendSign(std::string& out, double value, double& magnitude) {
    if (appendNonFinite(out, value)) {
        return false;
    }
    if (std::signbit(value)) {
        out += '-';
    }
    magnitude = std::fabs(value);
    return true;
}

}  // namespace

void appendFixedOneDecimal(std::string& out, double value) {
    double magnitude = 0.0;
    if (!appendSign(out, value, magnitude)) {
        return;
    }
    if (magnitude == 0.0) {
        out += "0.0";
        return;
    }
    // All digits with the point after the first integerLength of them, at least one on
    // each side and at least one past the kept decimal.
    const ExactDecimal exact = exactDecimal(magnitude);
    std::string digits;
    std::size_t integerLength = 1;
    if (exact.point <= 0) {
        digits.assign(static_cast<std::size_t>(1 - exact.point), '0');
        digits += exact.digits;
    } else {
        digits = exact.digits;
        integerLength = static_cast<std::size_t>(exact.point);
        if (digits.size() < integerLength) {
            digits.append(integerLength - digits.size(), '0');
        }
    }
    const std::size_t kept = integerLength + 1;
    // Away from zero on ties: the first dropped digit alone decides.
    const bool roundUp = digits.size() > kept && digits[kept] >= '5';
    digits.resize(kept, '0');
    if (roundUp && incrementDigits(digits)) {
        ++integerLength;
    }
    out.append(digits, 0, integerLength);
    out += '.';
    out += digits[integerLength];
}

void appendGeneralSix(std::string& out, double value) {
    double magnitude = 0.0;
    if (!appendSign(out, value, magnitude)) {
        return;
    }
    if (magnitude == 0.0) {
        out += '0';
        return;
    }
    ExactDecimal exact = exactDecimal(magnitude);
    std::string& digits = exact.digits;
    constexpr std::size_t kPrecision = kGeneralPrecision;
    if (digits.size() > kPrecision) {
        // Ties to even: exactly half only when the dropped part is a lone 5.
        const char first = digits[kPrecision];
        const bool pastHalf = first > '5' || (first == '5' && digits.size() > kPrecision + 1);
        const bool tie = first == '5' && digits.size() == kPrecision + 1;
        const bool odd = ((digits[kPrecision - 1] - '0') & 1) != 0;
        digits.resize(kPrecision);
        if ((pastHalf || (tie && odd)) && incrementDigits(digits)) {
            digits.pop_back();
            ++exact.point;
        }
        while (digits.back() == '0') {
            digits.pop_back();
        }
    }
    const int exponent10 = exact.point - 1;
    if (exponent10 >= kLeastFixedExponent && exponent10 < kGeneralPrecision) {
        if (exponent10 < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent10 - 1), '0');
            out += digits;
            return;
        }
        const std::size_t integerLength = static_cast<std::size_t>(exponent10) + 1;
        if (digits.size() <= integerLength) {
            out += digits;
            out.append(integerLength - digits.size(), '0');
            return;
        }
        out.append(digits, 0, integerLength);
        out += '.';
        out.append(digits, integerLength, std::string::npos);
        return;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += exponent10 < 0 ? "e-" : "e+";
    const std::string exponentDigits = std::to_string(exponent10 < 0 ? -exponent10 : exponent10);
    if (exponentDigits.size() < kMinExponentDigits) {
        out.append(kMinExponentDigits - exponentDigits.size(), '0');
    }
    out += exponentDigits;
}

}  // namespace corvane
