// The MIDI thread's messages on their way to the audio thread. When the
// audio thread falls behind, the messages that change no note go first: the
// last places of the ring are kept for the ones that start, end or bend a
// note, so that a note-off finds room behind any flood of pressure or
// controllers. Whatever finds no room is counted.
#pragma once

#include <atomic>
#include <cstdint>

#include "live/spsc_ring.h"
#include "live/voice.h"

namespace corvane::live {

class MidiQueue {
  public:
    static constexpr std::size_t kCapacity = 1024;
    static constexpr std::size_t kNoteReserve = 256;  // places only note messages take

    // Whether a message keeps its place in the reserve: notes, bend, and
    // the controllers that hold or end notes.
    static bool holdsNotes(const NoteMessage& message) {
        constexpr uint8_t kNoteOff = 0x80;
        constexpr uint8_t kNoteOn = 0x90;
        constexpr uint8_t kControlChange = 0xB0;
        constexpr uint8_t kPitchBend = 0xE0;
        constexpr uint8_t kSustain = 64;
        constexpr uint8_t kSostenuto = 66;
        constexpr uint8_t kFirstChannelMode = 120;  // all sound off up to poly mode
        const uint8_t kind = message.status & 0xF0;
        if (kind == kNoteOff || kind == kNoteOn || kind == kPitchBend) {
            return true;
        }
        return kind == kControlChange &&
               (message.data1 == kSustain || message.data1 == kSostenuto ||
                message.data1 >= kFirstChannelMode);
    }

    // The MIDI thread. False when the message was dropped.
    bool push(const NoteMessage& message) {
        if (ring_.push(message, holdsNotes(message) ? 0 : kNoteReserve)) {
            return true;
        }
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // The audio thread.
    bool pop(NoteMessage& message) { return ring_.pop(message); }

    // Any thread: the messages dropped so far.
    int64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    SpscRing<NoteMessage, kCapacity> ring_;
    std::atomic<int64_t> dropped_{0};
};

}  // namespace corvane::live
