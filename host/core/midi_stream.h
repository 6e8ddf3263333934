// MIDI bytes as a stream, as a port delivers them: running status, several
// messages in one event, a message split over two events, real-time bytes
// inside a message, and system exclusive of any length, ended by F7 or by
// any other status byte. What comes out is the channel messages; a data
// byte with no status in force is the only thing lost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/voice.h"

namespace corvane::host {

class MidiStream {
  public:
    // True when this byte completes a channel message, written to message.
    bool take(uint8_t byte, NoteMessage& message);

    // Every channel message in the bytes, to sink(const NoteMessage&).
    template <typename Sink>
    void feed(const uint8_t* bytes, std::size_t count, Sink&& sink) {
        NoteMessage message;
        for (std::size_t i = 0; i < count; ++i) {
            if (take(bytes[i], message)) {
                sink(message);
            }
        }
    }

    // Data bytes that no status explained.
    int64_t unread() const { return unread_; }

  private:
    enum class Reading : uint8_t {
        nothing,   // data bytes now are stray
        channel,   // a channel message, running status in force
        skipping,  // the data bytes of a system common message
        exclusive  // system exclusive, until a status byte
    };

    Reading reading_ = Reading::nothing;
    uint8_t status_ = 0;  // of the channel message in force
    uint8_t wanted_ = 0;  // data bytes the message takes
    uint8_t have_ = 0;    // data bytes so far
    uint8_t first_ = 0;   // the first data byte
    int64_t unread_ = 0;
};

}  // namespace corvane::host
