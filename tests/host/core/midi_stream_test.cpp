// MIDI bytes read as a stream, and the queue that carries the messages to
// the audio thread.
#include "core/midi_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/midi_queue.h"

namespace corvane::host {
namespace {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<std::array<uint8_t, 3>>;

// Leaves the exclusive open: sysexOf(3) is F0 11 11 11, and a case that wants it ended appends
// 0xF7 itself.
Bytes sysexOf(std::size_t dataBytes) {
    Bytes bytes{0xF0};
    bytes.insert(bytes.end(), dataBytes, 0x11);
    return bytes;
}

// Takes the first part by value, so the caller's bytes stay as they were and the copy grows into
// the result.
Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The expected values hold for the bytes, not for their division into events. A message with one
// data byte is expected with 0 as data2. unread counts data bytes that belong to no message: after
// the F7 that ends an exclusive, running status is gone and a following 60 and 0 give 2. Bytes
// inside the exclusive, and the data of a half message cut off by a new status, add nothing.
struct StreamCase {
    const char* name;
    std::vector<Bytes> events;  // fed one after another to one stream
    Messages expected;
    int64_t unread;
};

TEST(MidiStream, EveryReadableChannelMessageComesOutWhateverTheEventsCutOrCarry) {
    // After 90 60 100 the pair 64 100 is another note-on without its own status, and after D0 5
    // the lone 6 is a second message. In the system common row F2 skips two bytes, F1 and F3 one,
    // F6 none, so 60 and 0 are left over and unread is 2.
    const StreamCase cases[] = {
        {"one note-on", {{0x90, 60, 100}}, {{0x90, 60, 100}}, 0},
        {"running status in one event",
         {{0x90, 60, 100, 64, 100, 60, 0}},
         {{0x90, 60, 100}, {0x90, 64, 100}, {0x90, 60, 0}},
         0},
        {"running status in a later event",
         {{0x90, 60, 100}, {60, 0}},
         {{0x90, 60, 100}, {0x90, 60, 0}},
         0},
        {"two messages in one event",
         {{0x90, 60, 100, 0x80, 60, 0}},
         {{0x90, 60, 100}, {0x80, 60, 0}},
         0},
        {"a message split over events", {{0x91}, {45}, {100}}, {{0x91, 45, 100}}, 0},
        {"one data byte messages",
         {{0xD0, 5, 6, 0xC3, 9}},
         {{0xD0, 5, 0}, {0xD0, 6, 0}, {0xC3, 9, 0}},
         0},
        {"real-time bytes inside a message",
         {{0x90, 0xF8, 60, 0xFE, 100, 0xFF}},
         {{0x90, 60, 100}},
         0},
        {"real-time bytes keep running status",
         {{0x90, 60, 100}, {0xF8}, {60, 0}},
         {{0x90, 60, 100}, {0x90, 60, 0}},
         0},
        {"a long exclusive without its end, then a note-off",
         {{0x90, 60, 100}, sysexOf(999), {0x80, 60, 0}},
         {{0x90, 60, 100}, {0x80, 60, 0}},
         0},
        {"an exclusive over events, ended, then running status is gone",
         {{0x90, 60, 100}, sysexOf(10), {1, 2, 3, 0xF7, 60, 0}},
         {{0x90, 60, 100}},
         2},
        {"an exclusive inside one event with a note after it",
         {sysexOf(3) + Bytes{0xF7, 0x90, 61, 1}},
         {{0x90, 61, 1}},
         0},
        {"real-time bytes inside an exclusive",
         {sysexOf(2) + Bytes{0xF8, 0x11, 0xF7}, {0xB0, 64, 127}},
         {{0xB0, 64, 127}},
         0},
        {"stray data bytes before any status", {{60, 100, 0x90, 60, 100}}, {{0x90, 60, 100}}, 2},
        {"system common messages skip their data and end running status",
         {{0x90, 60, 100, 0xF2, 1, 2, 0xF1, 3, 0xF3, 4, 0xF6, 60, 0}},
         {{0x90, 60, 100}},
         2},
        {"a status byte abandons a half message",
         {{0x90, 60, 0xE0, 0, 0x40}},
         {{0xE0, 0, 0x40}},
         0},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // As the events came, as one event, and a byte an event: the stream
        // reads the same wherever the events are cut.
        Bytes whole;
        for (const Bytes& event : c.events) {
            whole = whole + event;
        }
        std::vector<Bytes> bytesAlone;
        for (const uint8_t byte : whole) {
            bytesAlone.push_back({byte});
        }
        const std::vector<Bytes> asOne = {whole};
        const std::vector<Bytes>& oneByteEach = bytesAlone;
        for (const std::vector<Bytes>* events : {&c.events, &asOne, &oneByteEach}) {
            // A new stream for each division, since running status or an open exclusive left by
            // one reading would change the next.
            MidiStream stream;
            Messages got;
            for (const Bytes& event : *events) {
                stream.feed(event.data(), event.size(), [&](const NoteMessage& message) {
                    got.push_back({message.status, message.data1, message.data2});
                });
            }
            EXPECT_EQ(got, c.expected) << events->size() << " events";
            EXPECT_EQ(stream.unread(), c.unread) << events->size() << " events";
        }
    }
}

struct Probe {
    NoteMessage message;
    bool taken;
};

struct FloodCase {
    const char* name;
    NoteMessage flood;          // pushed until the queue refuses it
    std::size_t room;           // how many of it the queue takes
    std::vector<Probe> probes;  // pushed after it, in order
};

// Three ranks show in the cases. Pressure, volume and program changes stop kNoteReserve short of
// the capacity; new notes, bends and sustain down stop kEndingReserve short; note endings, sustain
// up and the two "all off" controllers may go further. The expected answers need an ending reserve
// of at least 4, since four endings fit after a flood of new notes, and a note reserve of at least
// 7.
TEST(MidiQueue, AFloodLeavesRoomForWhatWeighsMoreAndTheDroppedMessagesAreCounted) {
    const NoteMessage pressure{0xD0, 10, 0};
    const NoteMessage keyPressure{0xA0, 60, 10};
    const NoteMessage volume{0xB0, 7, 100};
    const NoteMessage program{0xC0, 3, 0};
    const NoteMessage noteOn{0x90, 61, 100};
    const NoteMessage bend{0xE0, 0, 0x40};
    const NoteMessage sustainDown{0xB0, 64, 127};
    const NoteMessage noteOff{0x80, 60, 0};
    // A note-on with velocity 0 ends a note in MIDI, so it is expected to rank with the note-off
    // and not with noteOn. Controller 64 is split by its value too: 127 ranks with new notes, 0
    // with the endings.
    const NoteMessage silentNoteOn{0x91, 60, 0};
    const NoteMessage sustainUp{0xB0, 64, 0};
    const NoteMessage allNotesOff{0xB0, 123, 0};
    const NoteMessage allSoundOff{0xB0, 120, 0};
    const std::size_t all = MidiQueue::kCapacity;
    const FloodCase cases[] = {
        {"channel pressure",
         pressure,
         all - MidiQueue::kNoteReserve,
         {{keyPressure, false},
          {volume, false},
          {program, false},
          {noteOn, true},
          {bend, true},
          {sustainDown, true},
          {noteOff, true},
          {silentNoteOn, true},
          {sustainUp, true},
          {allNotesOff, true}}},
        {"controllers",
         volume,
         all - MidiQueue::kNoteReserve,
         {{pressure, false}, {noteOff, true}}},
        {"new notes",
         noteOn,
         all - MidiQueue::kEndingReserve,
         {{pressure, false},
          {bend, false},
          {sustainDown, false},
          {noteOff, true},
          {silentNoteOn, true},
          {sustainUp, true},
          {allSoundOff, true}}},
        {"note-offs", noteOff, all, {{noteOff, false}, {allNotesOff, false}}},
    };
    for (const FloodCase& c : cases) {
        SCOPED_TRACE(c.name);
        MidiQueue queue;
        std::size_t taken = 0;
        // The refused push ends the loop; a queue that never refused would fail the assertion at
        // message all + 1 instead of looping forever.
        while (queue.push(c.flood)) {
            ASSERT_LE(++taken, all);
        }
        EXPECT_EQ(taken, c.room);
        // Starts at 1 for the push that ended the loop. With channel pressure three probes are
        // refused too, so dropped() must be 4.
        int64_t refused = 1;
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(queue.push(probe.message), probe.taken)
                << int(probe.message.status) << " " << int(probe.message.data1) << " "
                << int(probe.message.data2);
            refused += probe.taken ? 0 : 1;
        }
        EXPECT_EQ(queue.dropped(), refused);

        // The audio thread sees what was taken, in order.
        NoteMessage out;
        // Nothing is popped before this point, because a pop among the probes would make room and
        // change their expected answers.
        for (std::size_t i = 0; i < taken; ++i) {
            ASSERT_TRUE(queue.pop(out));
            EXPECT_EQ(out.status, c.flood.status);
        }
        // Refused probes must leave no trace, so they are skipped and the next pop has to give the
        // next accepted one.
        for (const Probe& probe : c.probes) {
            if (probe.taken) {
                ASSERT_TRUE(queue.pop(out));
                EXPECT_EQ(out.status, probe.message.status);
                EXPECT_EQ(out.data1, probe.message.data1);
            }
        }
        EXPECT_FALSE(queue.pop(out));
        EXPECT_TRUE(queue.push(c.flood)) << "no room once the audio thread took everything";
    }
}

}  // namespace
}  // namespace corvane::host
