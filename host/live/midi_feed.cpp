// From MIDI bytes to the engine.
#include "live/midi_feed.h"

#include "live/live_engine.h"

namespace corvane::live {
namespace {

// Both static callbacks cast self back to the feed and pass their bytes to one stream parser, and
// deliver then sorts the whole messages that come out.
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kModWheel = 1;
constexpr float kControllerTop = 127.0f;

}  // namespace

void MidiFeed::feed(const uint8_t* bytes, std::size_t count) {
    stream_.feed(bytes, count, [this](const host::NoteMessage& message) { deliver(message); });
}

void MidiFeed::fromRtMidi(double, std::vector<unsigned char>* message, void* self) {
    if (message != nullptr) {
        static_cast<MidiFeed*>(self)->feed(message->data(), message->size());
    }
}

void MidiFeed::fromJack(void* self, const uint8_t* bytes, std::size_t count) {
    static_cast<MidiFeed*>(self)->feed(bytes, count);
}

void MidiFeed::deliver(const host::NoteMessage& message) {
    // The mask drops the channel, so the wheel counts on all 16 channels; 127 gives 1.0 and 64
    // gives about 0.504.
    if ((message.status & 0xF0) == kControlChange && message.data1 == kModWheel) {
        engine_.setSyncRaise(message.data2 / kControllerTop);
        return;
    }
    engine_.pushMidi(message);
}

}  // namespace corvane::live
