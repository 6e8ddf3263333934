// Strict number reading for option values and pin default texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane::host {

enum class NumberScan {
    number,
    notANumber,
    underflows,  // a number too close to zero for a double
    overflows    // a number too large for the type
};

// The whole text must be one finite decimal number ("5", "-0.25", "1e3");
// no white space, no hexadecimal, infinity or not-a-number forms.
NumberScan scanDecimal(std::string_view text, double& value);
bool parseDecimal(std::string_view text, double& value);

// The whole text must be one decimal integer, optionally signed.
NumberScan scanInteger(std::string_view text, int64_t& value);
bool parseInteger(std::string_view text, int64_t& value);

}  // namespace corvane::host
