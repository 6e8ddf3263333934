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

}  // namespace

bool parseDecimal(std::string_view text, double& value) {
    text = dropPlus(text);
    if (text.empty()) {
        return false;
    }
    // Only digits, signs, a point and exponents: rules out "inf" and "nan".
    for (const char character : text) {
        const bool allowed = (character >= '0' && character <= '9') || character == '-' ||
                             character == '+' || character == '.' || character == 'e' ||
                             character == 'E';
        if (!allowed) {
            return false;
        }
    }
    double parsed = 0.0;
    const auto [end, status] =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    if (status != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseInteger(std::string_view text, int64_t& value) {
    text = dropPlus(text);
    int64_t parsed = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || status != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace corvane::host
