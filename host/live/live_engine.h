// The real-time half of the live host: once per audio block it hands a new
// wave text to the audio object, plays the notes, calls the object's process
// function and writes the output to every channel. When the sound system
// changes its rate, the user-interface thread offers an audio object opened
// at the new rate, which the audio thread takes between two blocks. Nothing
// in render() allocates, frees, locks or calls the system.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/audio_session.h"
#include "core/midi_queue.h"
#include "core/product_pins.h"
#include "core/shape_handoff.h"
#include "core/spsc_ring.h"
#include "core/sync_square.h"
#include "core/voice.h"

namespace corvane::live {

using host::MidiQueue;
using host::NoteMessage;
using host::ShapeHandoff;
using host::SpscRing;
using host::Voice;
using host::VoiceSettings;

struct EngineSettings {
    VoiceSettings voice;
    bool sync = false;  // a square at the note's frequency into Sync
};

// What the window shows of the engine; every field may be read at any time.
struct EngineMeters {
    std::atomic<int64_t> callbacks{0};
    std::atomic<int64_t> dropouts{0};
    std::atomic<int64_t> worstNanoseconds{0};  // the longest callback
    std::atomic<float> load{0.0f};             // callback time over the block's period, smoothed
    std::atomic<float> frequency{0.0f};        // Hz of the played note
    std::atomic<bool> sounding{false};
};

// The audio object as the engine plays it: the object at one sample rate and
// the buffers of the pins the engine feeds and reads.
struct PlayedObject {
    PlayedObject(host::AudioSession& audio, const host::ProductPins& pins);

    host::AudioSession& audio;
    double sampleRate;  // Hz
    int32_t blockSize;  // frames a process call at most
    int32_t shapePin;
    float* pitch;
    float* sync;
    float* output;
    void* shapeVariable;  // where the object reads the wave text's address
};

class LiveEngine {
  public:
    static constexpr std::size_t kTapLength = 16384;  // samples the scope can look back
    // The mod wheel raises the module's pitch above the note by up to this.
    static constexpr double kSyncRaiseOctaves = host::SyncSquare::kMostRaiseOctaves;

    LiveEngine(host::AudioSession& audio, const host::ProductPins& pins,
               const EngineSettings& settings);
    LiveEngine(const LiveEngine&) = delete;
    LiveEngine& operator=(const LiveEngine&) = delete;

    // Audio thread: frames interleaved samples of every channel.
    void render(float* output, int32_t channels, int32_t frames, bool dropout);
    // Audio thread, between two blocks: takes the object offered last, if
    // any (render does this too); the rate it plays at, in Hz.
    double takeOffered();

    // User-interface thread: the object to play from the next block on, in
    // place of the one playing; it must outlive its turn. False, offering
    // nothing, while the object an earlier offer replaced is not released.
    bool offer(host::AudioSession& audio, const host::ProductPins& pins);
    // User-interface thread: the rate of the object offered last, in Hz.
    double offeredRate() const { return offered_->sampleRate; }
    // User-interface thread: whether the audio thread has let go of the
    // object the last offer replaced; that object may be closed from then on.
    bool released();

    // User-interface thread.
    ShapeHandoff& shapes() { return shapes_; }
    bool pushKeyboard(const NoteMessage& message) { return keyboard_.push(message); }
    // The MIDI input's thread. False when the queue had no room for it.
    bool pushMidi(const NoteMessage& message) { return midi_.push(message); }
    // Any thread: MIDI messages the queue had no room for.
    int64_t droppedMidi() const { return midi_.dropped(); }
    // Any thread: 0 plays the note itself, 1 two octaves above it.
    void setSyncRaise(float amount);
    float syncRaise() const { return syncRaise_.load(std::memory_order_relaxed); }

    // The latest count samples of the output, oldest first.
    void copyRecent(float* samples, std::size_t count) const;

    // Any thread: the rate of the object playing, in Hz.
    double sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    const EngineMeters& meters() const { return meters_; }

  private:
    void takeShape();
    void takeNotes();
    void renderChunk(float* output, int32_t channels, int32_t offset, int32_t frames);

    const bool sync_;
    // The user-interface thread's: the object offered last (or the first
    // one), and the one it replaced until the audio thread lets go of it.
    std::unique_ptr<PlayedObject> offered_;
    std::unique_ptr<PlayedObject> replaced_;
    std::atomic<PlayedObject*> handover_{nullptr};  // offered, not yet taken
    PlayedObject* playing_;                         // the audio thread's
    std::atomic<double> sampleRate_;

    Voice voice_;
    host::SyncSquare syncSquare_;
    ShapeHandoff shapes_;
    SpscRing<NoteMessage, 256> keyboard_;
    MidiQueue midi_;
    std::atomic<float> syncRaise_{0.0f};

    std::array<std::atomic<float>, kTapLength> tap_{};
    std::atomic<uint64_t> tapWritten_{0};
    EngineMeters meters_;
};

}  // namespace corvane::live
