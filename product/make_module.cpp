// makeModule: the only place that knows the two concrete objects.
#include <new>

#include "exports.h"
#include "oscillator/oscillator_module.h"
#include "panel/wave_editor_panel.h"

namespace {

// Creates the object that the requested type names and hands out its host record, not the object's
// own address.
constexpr int32_t kAudioObject = 1;
constexpr int32_t kEditorObject = 2;

}  // namespace

extern "C" void* makeModule(int32_t index, int32_t type, HostCallback callback, int32_t hostValue) {
    if (index != 0) {
        return nullptr;
    }
    // The nothrow new covers only the object's own memory; a constructor can still throw, and the
    // catch turns that into null so that no exception leaves through the C interface.
    try {
        if (type == kAudioObject) {
            auto* oscillator = new (std::nothrow) corvane::OscillatorModule(callback, hostValue);
            return oscillator != nullptr ? oscillator->hostRecord() : nullptr;
        }
        if (type == kEditorObject) {
            auto* panel = new (std::nothrow) corvane::WaveEditorPanel(callback, hostValue);
            return panel != nullptr ? panel->hostRecord() : nullptr;
        }
    } catch (...) {
    }
    return nullptr;
}
