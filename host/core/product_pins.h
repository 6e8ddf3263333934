// The product's pins by name: the one place a host of ours spells them. Each
// program and test host takes the indices from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/audio_session.h"

namespace corvane::host {

// Which of the product's pins a host needs, as a set of bits.
enum ProductPin : unsigned {
    kShapePin = 1u << 0,   // the wave text
    kPitchPin = 1u << 1,   // 1 V per octave
    kSyncPin = 1u << 2,    // a rise through zero restarts the wave
    kMutePin = 1u << 3,    // the switch between sounding and silence
    kOutputPin = 1u << 4,  // the signal out
    kAllProductPins = kShapePin | kPitchPin | kSyncPin | kMutePin | kOutputPin
};

// The audio object's pin indices for the product's pins; -1 for one the
// object does not describe.
struct ProductPins {
    // The editor object's pin that carries the wave text: its only one.
    static constexpr int32_t kEditorShapePin = 0;

    int32_t shape = -1;
    int32_t pitch = -1;
    int32_t sync = -1;
    int32_t mute = -1;
    int32_t output = -1;

    // By name among the pins the object described. With `needVariable`, a
    // pin the object gives no variable for counts as missing.
    static ProductPins find(const std::vector<HostPin>& pins, bool needVariable = false);
    static ProductPins find(const AudioSession& session, bool needVariable = false) {
        return find(session.pins(), needVariable);
    }

    // The index of one pin of the set (a single bit); -1 for none.
    int32_t index(ProductPin pin) const;
    // One line naming the first of `wanted` that is missing, as
    // `the module has no "Pitch" pin`; empty when all are there.
    std::string missing(unsigned wanted) const;
    // The names of the pins in `wanted`, as `"shape", "Pitch" and "Output"`.
    static std::string names(unsigned wanted);
};

}  // namespace corvane::host
