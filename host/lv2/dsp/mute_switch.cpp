// Reads the Mute pin's choices.
#include "lv2/dsp/mute_switch.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace corvane::lv2 {
namespace {

constexpr std::string_view kOffLabel = "Off";
constexpr std::string_view kOnLabel = "On";

}  // namespace

// Splits a list such as "Off=0,On=1" at its commas and takes the number after each label. Labels
// must match exactly; others are passed over, and a label not found leaves its field as
// constructed.
MuteSwitch MuteSwitch::read(const host::HostPin& pin) {
    MuteSwitch mute;
    std::string_view rest = pin.choices;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view label = entry.substr(0, equals);
        // strtol needs a closing NUL, which a view into the list lacks, hence the copy. Text
        // without a number gives 0.
        const int32_t value = static_cast<int32_t>(
            std::strtol(std::string(entry.substr(equals + 1)).c_str(), nullptr, 10));
        if (label == kOffLabel) {
            mute.soundingValue = value;
        } else if (label == kOnLabel) {
            mute.mutedValue = value;
        }
    }
    // Compared after the loop, once the value for "On" is known.
    if (pin.hasDefault) {
        mute.mutedByDefault = std::strtol(pin.defaultText.c_str(), nullptr, 10) == mute.mutedValue;
    }
    return mute;
}

}  // namespace corvane::lv2
