// Option values every program reads: numbers in range, with messages that
// name the option and the value.
#include "core/option_values.h"

#include <sstream>

#include "core/number_text.h"

namespace corvane::host {
namespace {

// Range ends for messages: "600", "-1", "24000".
std::string shortNumber(double value) {
    std::ostringstream text;
    // Default stream formatting keeps six significant digits and drops trailing zeros, so 600.0
    // reads "600", while 1000000 would read "1e+06".
    text << value;
    return text.str();
}

// Why a text that failed to scan is no value: "'1e-400' underflows (too close to zero)".
std::string notAValue(const std::string& text, NumberScan scan, const char* kind) {
    switch (scan) {
        case NumberScan::underflows:
            return quoted(text) + " underflows: it is too close to zero to hold";
        case NumberScan::overflows:
            return quoted(text) + " overflows: it is too large to hold";
        // Both callers rule out NumberScan::number first, so what lands here is text that is no
        // number of the wanted kind. The kind brings its own article, as in "a whole number".
        default:
            return quoted(text) + " is not " + kind;
    }
}

}  // namespace

std::string quoted(const std::string& value) {
    return "'" + value + "'";
}

// True means the option was absent or accepted, so a caller cannot tell the two apart by the
// result. The scan goes into a local, and a refused text leaves the target as it was.
bool readDecimalOption(const ParsedArguments& arguments, std::string_view name, double low,
                       bool lowIncluded, double high, double& target, std::string& error) {
    const std::string* text = arguments.value(name);
    if (text == nullptr) {
        return true;
    }
    double value = 0.0;
    const NumberScan scan = scanDecimal(*text, value);
    if (scan != NumberScan::number) {
        error = std::string(name) + ": " + notAValue(*text, scan, "a number");
        return false;
    }
    // Only the low end can be exclusive; the high end is always part of the range. With low 0,
    // lowIncluded false and high 600, "0" is refused with "(above 0 to 600)" while "0.5" and "600"
    // pass.
    if ((lowIncluded ? value < low : value <= low) || value > high) {
        error = std::string(name) + ": " + quoted(*text) + " is out of range (" +
                (lowIncluded ? "" : "above ") + shortNumber(low) + " to " + shortNumber(high) + ")";
        return false;
    }
    target = value;
    return true;
}

bool readWholeOption(const ParsedArguments& arguments, std::string_view name, int64_t low,
                     int64_t high, int32_t& target, std::string& error) {
    const std::string* text = arguments.value(name);
    if (text == nullptr) {
        return true;
    }
    int64_t value = 0;
    const NumberScan scan = scanInteger(*text, value);
    if (scan != NumberScan::number) {
        error = std::string(name) + ": " + notAValue(*text, scan, "a whole number");
        return false;
    }
    // The check runs on the 64-bit value, before it is narrowed. With a range of 1 to 100,
    // 4294967297 is refused here, where a cast made first could have turned it into 1. The bounds
    // themselves must fit in int32_t for the cast below to keep the value.
    if (value < low || value > high) {
        error = std::string(name) + ": " + quoted(*text) + " is out of range (" +
                std::to_string(low) + " to " + std::to_string(high) + ")";
        return false;
    }
    target = static_cast<int32_t>(value);
    return true;
}

}  // namespace corvane::host
