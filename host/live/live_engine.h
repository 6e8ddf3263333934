// The real-time half of the live host: once per audio block it hands a new
// wave text to the audio object, plays the notes, calls the object's process
// function and writes the output to every channel. Nothing in render()
// allocates, locks or calls the system.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/audio_session.h"
#include "core/product_pins.h"
#include "core/midi_queue.h"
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

    double sampleRate() const { return sampleRate_; }
    const EngineMeters& meters() const { return meters_; }

  private:
    void takeShape();
    void takeNotes();
    void renderChunk(float* output, int32_t channels, int32_t offset, int32_t frames);

    host::AudioSession& audio_;
    const bool sync_;
    const double sampleRate_;
    const int32_t blockSize_;
    int32_t shapePin_;
    float* pitchBuffer_;
    float* syncBuffer_;
    float* outputBuffer_;
    void* shapeVariable_;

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
