// The audio object's record of one pin, bound at open.
#pragma once

#include <corvane/host_callback.h>

#include <cstdint>

namespace corvane {

class AudioModuleBase;

class PinState {
  public:
    virtual ~PinState() = default;

    // Binds the pin to the module's variable, or to storage of its own when
    // the module gives none.
    void init(AudioModuleBase* owner, int32_t pinIndex, int32_t pinType, void* variable);

    // Records the host's new status, tells the module, and drops a status of
    // 1 back to 0 afterwards.
    int32_t statusChanged(int32_t newStatus);

    // kAudioRequestPinState for this pin.
    void announceState(CorvaneWord stateValue, int32_t state);

    bool bound() const { return module != nullptr; }

    void* value = nullptr;
    AudioModuleBase* module = nullptr;
    int32_t index = 0;
    int32_t status = 0;
    int32_t type = 0;
    uint32_t storage = 0;
};

}  // namespace corvane
