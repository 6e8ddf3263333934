// The plug-in's instance: the module file it loads, its voices, its ports,
// the wave text's way from patch:Set, a restored state or a preset to run,
// and the state that saves it.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/midi_stream.h"
#include "core/module_library.h"
#include "lv2/dsp/voice_bank.h"
#include "lv2/dsp/wave_exchange.h"
#include "lv2/plugin_names.h"

namespace corvane::lv2 {

struct Uris {
    LV2_URID atomString;
    LV2_URID atomObject;
    LV2_URID atomBlank;
    LV2_URID atomUrid;
    LV2_URID midiEvent;
    LV2_URID patchSet;
    LV2_URID patchGet;
    LV2_URID patchProperty;
    LV2_URID patchValue;
    LV2_URID wave;
};

class Instrument {
  public:
    // [instantiation] Loads the module file from the bundle and makes the
    // voices. Null, with the reason in `error`, without urid:map or the
    // worker's schedule, or when the module does not load.
    static std::unique_ptr<Instrument> create(double sampleRate, const char* bundlePath,
                                              const LV2_Feature* const* features,
                                              std::string& error);
    ~Instrument();

    // [audio]
    void connect(uint32_t port, void* data);
    void activate();
    // A new text reaches every voice before the block; it, and the answer
    // to a patch:Get, go out on the notify port as a patch:Set of the wave.
    // Allocates nothing, takes no lock, makes no system call.
    void run(uint32_t frames);

    // [worker thread] One message from run: a text to prepare, or the
    // texts run let go of to free. The host's worker calls it, or the
    // host itself while nothing runs.
    LV2_Worker_Status work(uint32_t size, const void* data);

    // [host thread; save may come while run is running]
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  private:
    Instrument() = default;
    void readControls();
    void takeEvent(const LV2_Atom_Event& event, uint32_t frame);
    void announceWave(uint32_t frame);
    void renderUpTo(uint32_t frame);
    bool schedule(const LV2_Atom& message);
    // A text for the worker; kept for the next run when the host's worker
    // has no room for it now, so that the newest text is never lost.
    void sendText(const LV2_Atom& text);
    float control(Port port, const ControlRange& range) const;

    std::unique_ptr<host::ModuleLibrary> library_;  // outlives the voices
    std::unique_ptr<VoiceBank> bank_;
    double sampleRate_ = 0.0;
    Uris uris_{};
    LV2_Worker_Schedule schedule_{};
    LV2_Atom_Forge forge_{};
    LV2_Atom_Forge_Frame notifyFrame_{};  // the notify port's sequence, for the forge

    std::array<void*, kPortCount> ports_{};
    WaveExchange waves_;
    // The newest text the worker had no room for, as its atom, 8-byte aligned.
    static constexpr std::size_t kUnsentBytes = 65536;
    std::vector<uint64_t> unsent_ = std::vector<uint64_t>(kUnsentBytes / sizeof(uint64_t));
    bool hasUnsent_ = false;
    const char* playing_ = "";  // the text every voice plays
    host::MidiStream midi_;

    // The control values in force, as last applied.
    float attackMs_ = -1.0f;
    float releaseMs_ = -1.0f;
    float bendSemitones_ = -1.0f;
    float voices_ = -1.0f;
    float muted_ = -1.0f;
    float sweepPort_ = -1.0f;
    double sweepOctaves_ = 0.0;  // from the port or CC 1, whichever moved last
    bool hardSync_ = false;

    uint32_t done_ = 0;       // samples of this run already written
    bool notifying_ = false;  // the notify port has room for more
};

}  // namespace corvane::lv2
