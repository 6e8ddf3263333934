// The MIDI byte stream's state machine.
#include "core/midi_stream.h"

namespace corvane::host {
namespace {

constexpr uint8_t kStatusBit = 0x80;
constexpr uint8_t kFirstSystem = 0xF0;
constexpr uint8_t kSystemExclusive = 0xF0;
constexpr uint8_t kTimeCode = 0xF1;
constexpr uint8_t kSongPosition = 0xF2;
constexpr uint8_t kSongSelect = 0xF3;
constexpr uint8_t kFirstRealTime = 0xF8;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kChannelPressure = 0xD0;

uint8_t channelDataBytes(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    return kind == kProgramChange || kind == kChannelPressure ? 1 : 2;
}

uint8_t systemCommonDataBytes(uint8_t status) {
    switch (status) {
        case kTimeCode:
        case kSongSelect:
            return 1;
        case kSongPosition:
            return 2;
        default:
            return 0;  // tune request, end of exclusive, the undefined F4 and F5
    }
}

}  // namespace

bool MidiStream::take(uint8_t byte, NoteMessage& message) {
    if (byte >= kFirstRealTime) {
        return false;  // a byte of its own, wherever it falls
    }
    if ((byte & kStatusBit) != 0) {
        have_ = 0;
        if (byte < kFirstSystem) {
            reading_ = Reading::channel;
            status_ = byte;
            wanted_ = channelDataBytes(byte);
        } else if (byte == kSystemExclusive) {
            reading_ = Reading::exclusive;
        } else {
            // System common messages end running status.
            wanted_ = systemCommonDataBytes(byte);
            reading_ = wanted_ > 0 ? Reading::skipping : Reading::nothing;
        }
        return false;
    }
    switch (reading_) {
        case Reading::nothing:
            ++unread_;
            return false;
        case Reading::exclusive:
            return false;
        case Reading::skipping:
            if (++have_ == wanted_) {
                reading_ = Reading::nothing;
            }
            return false;
        case Reading::channel:
            break;
    }
    if (have_ == 0 && wanted_ == 2) {
        first_ = byte;
        have_ = 1;
        return false;
    }
    message.status = status_;
    message.data1 = wanted_ == 2 ? first_ : byte;
    message.data2 = wanted_ == 2 ? byte : 0;
    have_ = 0;  // the next data byte starts a message under running status
    return true;
}

}  // namespace corvane::host
