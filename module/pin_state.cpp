/*
 * Ties a pin to its data, then relays status changes to the module and state announcements to the
 * host, both through the owner that init must set first.
 */
#include "pin_state.h"

#include "audio_module_base.h"

namespace corvane {

void PinState::init(AudioModuleBase* owner, int32_t pinIndex, int32_t pinType, void* variable) {
    module = owner;
    index = pinIndex;
    type = pinType;
    status = 0;
    storage = 0;
    if (variable != nullptr) {
        value = variable;
        return;
    }
    value = nullptr;
    switch (pinType) {
        case kPinEnumeration:
        case kPinByte:
        case kPinWord6:
        case kPinWord8:
            // Points into this object, so a bound pin must not be copied or moved.
            value = &storage;
            break;
        case kPinAudio:
            storage = static_cast<uint32_t>(owner->callHost(kAudioRequestPinStorage, pinIndex));
            value = &storage;
            break;
        // Other types, text among them, keep a null value without a variable.
        default:
            break;
    }
}

int32_t PinState::statusChanged(int32_t newStatus) {
    status = newStatus;
    const int32_t result = module->pinStatusChanged(*this);
    // A 1 lasts only for the call above; other values stay in status.
    if (newStatus == 1) {
        status = 0;
    }
    return result;
}

void PinState::announceState(CorvaneWord stateValue, int32_t state) {
    module->callHost(kAudioRequestPinState, index, state, reinterpret_cast<void*>(stateValue));
}

}  // namespace corvane
