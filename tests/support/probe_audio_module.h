// A small audio module for exercising the base: it describes the pins it is
// given and records which of the base's operations the host reached.
#pragma once

#include <cstdint>
#include <vector>

#include "module/audio_module_base.h"

namespace corvane::testing {

// The test supplies the pins and a ProbeLog; the module answers pin queries from its own list and
// writes notices and its destruction to the log. The log is held by reference, so it must outlive
// the module, whose destructor still writes to it.
struct ProbePin {
    int32_t type = kPinAudio;
    int32_t flags = 0;
    void* variable = nullptr;
};

struct ProbeLog {
    bool destroyed = false;
    struct Notice {
        int32_t index;
        // A copy taken at the time of the call, so later changes to the pin's status don't alter
        // the record.
        int32_t statusDuringCall;
    };
    std::vector<Notice> notices;
    float sampleRate = 0.0f;
};

class ProbeAudioModule : public AudioModuleBase {
  public:
    ProbeAudioModule(HostCallback callback, int32_t hostValue, std::vector<ProbePin> pins,
                     ProbeLog& log)
        : AudioModuleBase(callback, hostValue), pins_(std::move(pins)), log_(log) {}
    ~ProbeAudioModule() override { log_.destroyed = true; }

    bool getPinProperties(int32_t index, PinDescriptor& descriptor) override {
        // An index outside the list returns false and leaves the descriptor untouched.
        if (index < 0 || index >= static_cast<int32_t>(pins_.size())) {
            return false;
        }
        const ProbePin& pin = pins_[static_cast<std::size_t>(index)];
        descriptor.type = pin.type;
        descriptor.flags = pin.flags;
        descriptor.variable = pin.variable;
        return true;
    }
    int32_t pinStatusChanged(PinState& pin) override {
        log_.notices.push_back({pin.index, pin.status});
        return 0;
    }

  private:
    std::vector<ProbePin> pins_;
    ProbeLog& log_;
};

}  // namespace corvane::testing
