// The plug-in's voices: each an audio object of its own with the host's
// voice (held notes, bend, envelope) beside it. One voice plays the last
// note held; more give each new note a free voice, or else the oldest.
// Nothing here allocates once the bank is made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/audio_session.h"
#include "core/product_pins.h"
#include "core/sync_square.h"
#include "core/voice.h"
#include "lv2/dsp/controls.h"
#include "lv2/dsp/mute_switch.h"

namespace corvane::lv2 {

// What drives every voice for one stretch of samples.
struct VoiceInputs {
    const float* pitchVolts = nullptr;  // CV added to the note's pitch; null for none
    const float* syncVolts = nullptr;   // CV into Sync; null for none
    bool hardSync = false;              // a square at the note's frequency into Sync instead
    double sweepOctaves = 0.0;          // the module's pitch above the note while hard syncing
};

class VoiceBank {
  public:
    // Samples the objects are given in one process call at most.
    static constexpr int32_t kBlockSize = 64;

    // Makes and opens controls::kMostVoices audio objects. Null with a
    // one-line reason on failure.
    static std::unique_ptr<VoiceBank> create(const host::ModuleEntryPoints& module,
                                             double sampleRate, std::string& error);

    const MuteSwitch& muteSwitch() const { return mute_; }

    // Between two blocks: the text in every object's pin, then its change
    // reported. The text stays alive until the next one.
    void setShape(const char* text);
    void setMute(bool muted);
    void setVoiceCount(int32_t count);
    void retune(const host::VoiceSettings& settings);
    void take(const host::NoteMessage& message);
    // Every voice lets its notes go.
    void releaseAll();

    // count samples from `offset` of out, at most kBlockSize; the CV
    // buffers are read from the same offset.
    void render(float* out, int32_t offset, int32_t count, const VoiceInputs& inputs);

  private:
    struct Player {
        std::unique_ptr<host::AudioSession> audio;
        host::ProductPins pins;
        float* pitch = nullptr;
        float* sync = nullptr;
        const float* output = nullptr;
        void* shapeVariable = nullptr;
        std::optional<host::Voice> voice;
        host::SyncSquare square;
        bool syncAtRest = false;  // the Sync buffer holds zeros
        uint64_t startedAt = 0;   // the order of the notes the voice was given
    };

    explicit VoiceBank(double sampleRate) : sampleRate_(sampleRate) {}
    Player& chooseFor(int note);
    void play(Player& player, float* out, int32_t offset, int32_t count, const VoiceInputs& inputs,
              bool first);

    double sampleRate_;
    MuteSwitch mute_;
    std::array<Player, controls::kMostVoices> players_;
    int32_t count_ = 1;
    uint64_t notesGiven_ = 0;
};

}  // namespace corvane::lv2
