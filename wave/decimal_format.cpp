// The two printers on std::to_chars, which formats from the exact value and
// reads neither the C library nor the locale.
#include "decimal_format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace corvane {
namespace {

constexpr int kGeneralPrecision = 6;  // significant digits of "%g"
constexpr int kFixedPrecision = 1;    // decimals of "%.1f"
// A tie has exactly two decimals; printed with both, it needs no rounding.
constexpr int kTiePrecision = 2;
// The longest fixed form of a magnitude: every integer digit of the largest
// double, the point and the decimals.
constexpr std::size_t kFixedLength = std::numeric_limits<double>::max_exponent10 + 1 + 1 + 2;

// Every form printed here fits the longest fixed one.
void appendChars(std::string& out, double magnitude, std::chars_format format, int precision) {
    char buffer[kFixedLength];
    const std::to_chars_result printed =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, precision);
    out.append(buffer, printed.ptr);
}

// The only exact ties of one decimal are the odd multiples of a quarter.
bool isQuarterTie(double magnitude) {
    return std::fmod(magnitude * 4.0, 2.0) == 1.0;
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
    if (!isQuarterTie(magnitude)) {
        // No tie: to nearest is the same either way ties go.
        appendChars(out, magnitude, std::chars_format::fixed, kFixedPrecision);
        return;
    }
    // "q.25" or "q.75" exactly; away from zero they end in 3 or 8, with no carry.
    appendChars(out, magnitude, std::chars_format::fixed, kTiePrecision);
    out.pop_back();
    ++out.back();
}

void appendGeneralSix(std::string& out, double value) {
    double magnitude = 0.0;
    if (!appendSign(out, value, magnitude)) {
        return;
    }
    appendChars(out, magnitude, std::chars_format::general, kGeneralPrecision);
}

}  // namespace corvane
