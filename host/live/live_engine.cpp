// One audio block: a wave text, the notes, the object's process function.
#include "live/live_engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace corvane::live {
namespace {

// Renders one callback's worth of sound and measures how long it took. render() first takes over a
// new wave text and all waiting notes, then has renderChunk() fill the input pins, run the object
// and apply the envelope, block by block. The audio thread owns the voice and the pin buffers;
// other threads reach it through the queues and atomics, and read the sound back from a ring of
// recent samples with copyRecent().
constexpr double kLoadSmoothing = 0.05;  // weight of the newest block
constexpr double kNanosecondsPerSecond = 1e9;

}  // namespace

LiveEngine::LiveEngine(host::AudioSession& audio, const host::ProductPins& pins,
                       const EngineSettings& settings)
    : audio_(audio),
      sync_(settings.sync),
      sampleRate_(audio.settings().sampleRate),
      blockSize_(audio.settings().blockSize),
      shapePin_(pins.shape),
      pitchBuffer_(audio.signal(pins.pitch)),
      syncBuffer_(audio.signal(pins.sync)),
      outputBuffer_(audio.signal(pins.output)),
      shapeVariable_(shapePin_ >= 0 ? audio.pins()[static_cast<std::size_t>(shapePin_)].variable
                                    : nullptr),
      voice_(settings.voice) {
    // The object calls the host from this thread too; the log would allocate.
    audio_.keepRequests(false);
}

void LiveEngine::setSyncRaise(float amount) {
    syncRaise_.store(std::clamp(amount, 0.0f, 1.0f), std::memory_order_relaxed);
}

void LiveEngine::render(float* output, int32_t channels, int32_t frames, bool dropout) {
    const auto start = std::chrono::steady_clock::now();
    if (dropout) {
        meters_.dropouts.fetch_add(1, std::memory_order_relaxed);
    }
    // Taken once a callback, ahead of the first block, so a note or text that arrives during the
    // rendering waits for the next callback.
    takeShape();
    takeNotes();
    for (int32_t done = 0; done < frames;) {
        // No call exceeds the object's block size: with blocks of 64, 150 frames run as 64, 64 and
        // 22.
        const int32_t chunk = std::min(blockSize_, frames - done);
        renderChunk(output, channels, done, chunk);
        done += chunk;
    }
    meters_.frequency.store(static_cast<float>(voice_.frequency()), std::memory_order_relaxed);
    meters_.sounding.store(!voice_.silent(), std::memory_order_relaxed);

    const auto spent = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    if (spent > meters_.worstNanoseconds.load(std::memory_order_relaxed)) {
        meters_.worstNanoseconds.store(spent, std::memory_order_relaxed);
    }
    // The time the frames last when played: 128 frames at 48000 Hz are about 2.67 ms.
    const double period = frames / sampleRate_ * kNanosecondsPerSecond;
    if (period > 0.0) {
        const double load = meters_.load.load(std::memory_order_relaxed);
        // Moves a twentieth of the way to the newest value: a load of 0.2 followed by a callback
        // at 0.5 gives 0.2 + 0.3 * 0.05 = 0.215.
        meters_.load.store(static_cast<float>(load + (spent / period - load) * kLoadSmoothing),
                           std::memory_order_relaxed);
    }
    meters_.callbacks.fetch_add(1, std::memory_order_relaxed);
}

void LiveEngine::takeShape() {
    // Null when the product has no shape pin; texts are then never taken.
    if (shapeVariable_ == nullptr) {
        return;
    }
    const char* text = shapes_.take();
    if (text == nullptr) {
        return;
    }
    // As any host does: the text in place first, then the pin's status change.
    std::memcpy(shapeVariable_, &text, sizeof text);
    audio_.notifyPin(shapePin_, host::kPinStatusChanged);
}

void LiveEngine::takeNotes() {
    NoteMessage message;
    // Empties the MIDI queue before the keyboard's, so the order between the two sources is not
    // kept.
    while (midi_.pop(message)) {
        voice_.take(message);
    }
    while (keyboard_.pop(message)) {
        voice_.take(message);
    }
}

void LiveEngine::renderChunk(float* output, int32_t channels, int32_t offset, int32_t frames) {
    // The object reads Pitch once a process call.
    double pitch = voice_.pitch();
    if (sync_) {
        // The square runs at the note's own frequency and only the Pitch value is raised. Both
        // pins must be filled before process() reads them.
        syncSquare_.fill(syncBuffer_, frames, voice_.frequency(), sampleRate_);
        pitch = host::SyncSquare::raised(pitch, syncRaise() * kSyncRaiseOctaves);
    }
    std::fill(pitchBuffer_, pitchBuffer_ + frames, static_cast<float>(pitch));
    audio_.process(0, frames);

    uint64_t written = tapWritten_.load(std::memory_order_relaxed);
    float* frame = output + static_cast<std::ptrdiff_t>(offset) * channels;
    for (int32_t i = 0; i < frames; ++i) {
        // The envelope moves on once per frame, not per channel, so all channels get the same
        // gain.
        const float sample = outputBuffer_[i] * voice_.nextGain();
        for (int32_t c = 0; c < channels; ++c) {
            frame[c] = sample;
        }
        frame += channels;
        tap_[written % kTapLength].store(sample, std::memory_order_relaxed);
        ++written;
    }
    // Publishes the whole chunk at once: a reader that sees this count also sees the samples
    // stored before it.
    tapWritten_.store(written, std::memory_order_release);
}

void LiveEngine::copyRecent(float* samples, std::size_t count) const {
    // A request beyond the ring's length fills only the first kTapLength entries.
    count = std::min(count, kTapLength);
    const uint64_t written = tapWritten_.load(std::memory_order_acquire);
    const uint64_t first = written >= count ? written - count : 0;
    std::size_t i = 0;
    // With 100 samples written and 256 asked for, the first 156 become zero and the 100 follow, so
    // the newest sample comes last.
    for (; i < count - (written - first); ++i) {
        samples[i] = 0.0f;  // before the first block
    }
    for (uint64_t n = first; n < written; ++n, ++i) {
        samples[i] = tap_[n % kTapLength].load(std::memory_order_relaxed);
    }
}

}  // namespace corvane::live
