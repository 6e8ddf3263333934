// The MIDI thread's messages on their way to the audio thread. When the
// audio thread falls behind, the messages that change no note go first and
// the ones that end a note last: the ring's last places are kept for notes,
// bend and the pedals, and its very last for note-offs and the controllers
// that end notes, so that a note-off finds room behind any flood of pressure
// or controllers, and behind all but the largest flood of new notes.
// Whatever finds no room is counted.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/spsc_ring.h"
#include "core/voice.h"

namespace corvane::host {

class MidiQueue {
  public:
    static constexpr std::size_t kCapacity = 1024;
    static constexpr std::size_t kNoteReserve = 256;   // places no message of no note takes
    static constexpr std::size_t kEndingReserve = 64;  // places only note endings take

    enum class Weight : uint8_t {
        changesNoNote,  // pressure, program, most controllers
        playsNotes,     // note-on, bend, a pedal going down
        endsNotes       // note-off, a pedal coming up, all notes or sound off
    };

    static Weight weightOf(const NoteMessage& message) {
        constexpr uint8_t kNoteOff = 0x80;
        constexpr uint8_t kNoteOn = 0x90;
        constexpr uint8_t kControlChange = 0xB0;
        constexpr uint8_t kPitchBend = 0xE0;
        constexpr uint8_t kSustain = 64;
        constexpr uint8_t kSostenuto = 66;
        constexpr uint8_t kPedalDown = 64;          // values from here hold
        constexpr uint8_t kFirstChannelMode = 120;  // all sound off up to poly mode
        const uint8_t kind = message.status & 0xF0;
        if (kind == kNoteOff || (kind == kNoteOn && message.data2 == 0)) {
            return Weight::endsNotes;
        }
        if (kind == kNoteOn || kind == kPitchBend) {
            return Weight::playsNotes;
        }
        if (kind != kControlChange) {
            return Weight::changesNoNote;
        }
        if (message.data1 >= kFirstChannelMode) {
            return Weight::endsNotes;
        }
        if (message.data1 == kSustain || message.data1 == kSostenuto) {
            return message.data2 >= kPedalDown ? Weight::playsNotes : Weight::endsNotes;
        }
        return Weight::changesNoNote;
    }

    // The MIDI thread. False when the message was dropped.
    bool push(const NoteMessage& message) {
        if (ring_.push(message, keptFreeFor(weightOf(message)))) {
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
    static std::size_t keptFreeFor(Weight weight) {
        switch (weight) {
            case Weight::changesNoNote:
                return kNoteReserve;
            case Weight::playsNotes:
                return kEndingReserve;
            case Weight::endsNotes:
                break;
        }
        return 0;
    }

    SpscRing<NoteMessage, kCapacity> ring_;
    std::atomic<int64_t> dropped_{0};
};

}  // namespace corvane::host
