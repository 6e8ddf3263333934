// The names the LV2 instrument goes by, shared by its DSP, its UI and the
// description the build writes: the URIs, the ports in their order, the
// binaries in the bundle.
#pragma once

#include <cstdint>

namespace corvane::lv2 {

constexpr const char* kBundleName = "qul-corvane.lv2";
constexpr const char* kDspBinary = "corvane_lv2.so";
constexpr const char* kUiBinary = "corvane_lv2_ui.so";
// The module file the DSP and the UI each load and make their objects from.
constexpr const char* kModuleFile = "QUL Corvane_B.so";

constexpr const char* kPluginUri = "urn:qul:corvane-b";
constexpr const char* kUiUri = "urn:qul:corvane-b#ui";
// The wave text: the plug-in's one property, saved as its state and set
// with patch:Set, an atom:String.
constexpr const char* kWaveUri = "urn:qul:corvane-b#wave";

// The ports by index, as the description lists them.
enum Port : uint32_t {
    kControlPort = 0,    // atom sequence in: MIDI events and patch messages
    kNotifyPort = 1,     // atom sequence out: patch:Set of the wave to the UI
    kOutputPort = 2,     // audio out
    kPitchPort = 3,      // CV in, added to the note's pitch: 1 V per octave
    kSyncPort = 4,       // CV in, to the module's Sync pin
    kMutePort = 5,       // control, toggled
    kAttackPort = 6,     // control, ms
    kReleasePort = 7,    // control, ms
    kVoicesPort = 8,     // control, integer 1 to 16
    kHardSyncPort = 9,   // control, toggled: a square at the note's frequency into Sync
    kSyncSweepPort = 10, // control, octaves 0 to 2, also from CC 1
    kBendRangePort = 11, // control, semitones
    kPortCount = 12
};

}  // namespace corvane::lv2
