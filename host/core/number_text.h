// Strict number reading for option values and pin default texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane::host {

// The whole text must be one finite decimal number ("5", "-0.25", "1e3");
// no white space, no hexadecimal, infinity or not-a-number forms.
bool parseDecimal(std::string_view text, double& value);

// The whole text must be one decimal integer, optionally signed.
bool parseInteger(std::string_view text, int64_t& value);

}  // namespace corvane::host
