// Number reading with std::from_chars: independent of the process locale.
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace corvane::host {
namespace {

// from_chars takes no leading plus sign; a lone sign is no number.
std::string_view dropPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

// Whether a text with the syntax of a decimal number that does not fit a
// double lies above one in magnitude (it overflows) or below (it underflows):
// the power of ten of its first significant digit, plus its exponent.
bool aboveOne(std::string_view text) {
    long long magnitude = 0;
    bool significant = false;
    bool afterPoint = false;
    std::size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        if (text[at] == '.') {
            afterPoint = true;
        } else if (!significant && text[at] == '0') {
            magnitude -= afterPoint ? 1 : 0;
        } else if (!significant) {
            significant = true;
            magnitude = afterPoint ? magnitude - 1 : 0;
        } else if (!afterPoint) {
            ++magnitude;
        }
    }
    long long exponent = 0;
    if (at + 1 < text.size()) {
        const char* digits = text.data() + at + 1;
        digits += *digits == '+' ? 1 : 0;
        if (std::from_chars(digits, text.data() + text.size(), exponent).ec != std::errc()) {
            exponent = *digits == '-' ? -1 : 1;  // beyond any magnitude: only its side counts
            exponent *= 1LL << 60;
        }
    }
    return magnitude + exponent > 0;
}

}  // namespace

NumberScan scanDecimal(std::string_view text, double& value) {
    text = dropPlus(text);
    if (text.empty()) {
        return NumberScan::notANumber;
    }
    // Only digits, signs, a point and exponents: rules out "inf" and "nan".
    for (const char character : text) {
        const bool allowed = (character >= '0' && character <= '9') || character == '-' ||
                             character == '+' || character == '.' || character == 'e' ||
                             character == 'E';
        if (!allowed) {
            return NumberScan::notANumber;
        }
    }
    double parsed = 0.0;
    const auto [end, status] =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    if (end != text.data() + text.size()) {
        return NumberScan::notANumber;
    }
    if (status == std::errc::result_out_of_range) {
        return aboveOne(text) ? NumberScan::overflows : NumberScan::underflows;
    }
    if (status != std::errc() || !std::isfinite(parsed)) {
        return NumberScan::notANumber;
    }
    value = parsed;
    return NumberScan::number;
}

bool parseDecimal(std::string_view text, double& value) {
    return scanDecimal(text, value) == NumberScan::number;
}

NumberScan scanInteger(std::string_view text, int64_t& value) {
    text = dropPlus(text);
    int64_t parsed = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || end != text.data() + text.size()) {
        return NumberScan::notANumber;
    }
    if (status == std::errc::result_out_of_range) {
        return NumberScan::overflows;
    }
    if (status != std::errc()) {
        return NumberScan::notANumber;
    }
    value = parsed;
    return NumberScan::number;
}

bool parseInteger(std::string_view text, int64_t& value) {
    return scanInteger(text, value) == NumberScan::number;
}

}  // namespace corvane::host
