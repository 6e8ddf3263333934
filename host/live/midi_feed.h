// The bytes of one MIDI input, read as one stream on the input's thread,
// each whole message handed to the engine: the mod wheel sets the sync
// raise, every other message goes through the queue to the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/midi_stream.h"

namespace corvane::live {

class LiveEngine;

class MidiFeed {
  public:
    explicit MidiFeed(LiveEngine& engine) : engine_(engine) {}

    // The input's thread: one event's bytes, as the port delivered them.
    void feed(const uint8_t* bytes, std::size_t count);
    // A message cut off where the input went away stays unread.
    void restart() { stream_ = host::MidiStream(); }

    // The callbacks the inputs call with each event; self is a MidiFeed.
    static void fromRtMidi(double time, std::vector<unsigned char>* message, void* self);
    static void fromJack(void* self, const uint8_t* bytes, std::size_t count);

  private:
    void deliver(const host::NoteMessage& message);

    LiveEngine& engine_;
    host::MidiStream stream_;
};

}  // namespace corvane::live
