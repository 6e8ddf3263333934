// The module's Mute pin as the plug-in's toggle: the pin's own choices
// ("Off=1,On=0") say which value silences it, and its default which one the
// toggle starts at.
#pragma once

#include <cstdint>

#include "core/audio_session.h"

namespace corvane::lv2 {

struct MuteSwitch {
    int32_t soundingValue = 1;  // the choice "Off"
    int32_t mutedValue = 0;     // the choice "On"
    bool mutedByDefault = false;

    static MuteSwitch read(const host::HostPin& pin);
    int32_t value(bool muted) const { return muted ? mutedValue : soundingValue; }
};

}  // namespace corvane::lv2
