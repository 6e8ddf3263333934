// Reads a decimal number the way strtod does under the "C" locale, whatever the locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

struct ScannedDecimal {
    double value = 0.0;      // correctly rounded to double; 0 when no number was found
    std::size_t length = 0;  // characters taken, leading white space included; 0 for no number
};

// Skips leading white space, then takes the longest prefix of the form
// [+-] digits [. digits] [(e|E) [+-] digits], with at least one mantissa digit and an
// exponent only when it has a digit. No hexadecimal, infinity or not-a-number forms.
// Overflow gives an infinity, underflow a subnormal or a signed zero.
ScannedDecimal scanDecimal(std::string_view text);

}  // namespace corvane
