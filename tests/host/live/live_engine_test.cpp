// The engine against the real module without a sound system: MIDI bytes as
// an input's callback hands them over, and an audio object opened at a new
// rate taking over between two blocks.
#include "live/live_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/module_library.h"
#include "live/midi_feed.h"
#include "support/signal.h"

namespace corvane::live {
namespace {

// Runs the live engine on the test's own thread and judges it by its meters and the samples it
// renders. A test opens an audio session from the shared module library, builds an engine on it,
// queues MIDI through a feed or the keyboard entry, then renders. Rendering is the step that makes
// queued notes and an offered session take effect, so checks on sound come after it and checks on
// a pending offer before it.
constexpr int32_t kBlock = 128;  // frames a process call
constexpr double kFirstRate = 48000.0;
constexpr double kSecondRate = 44100.0;

double noteHz(int note) {
    return Voice::kConcertHz * std::exp2((note - Voice::kConcertNote) / 12.0);
}

class LiveEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        library = host::ModuleLibrary::open(CORVANE_MODULE_PATH, error);
        ASSERT_NE(library, nullptr) << error;
    }

    // A function that returns a value cannot use ASSERT, so a failed open is recorded here and
    // comes back as null; the caller must check before using it.
    std::unique_ptr<host::AudioSession> openAt(double rate) {
        host::AudioSettings settings;
        settings.sampleRate = static_cast<float>(rate);
        settings.blockSize = kBlock;
        std::string error;
        std::unique_ptr<host::AudioSession> audio =
            host::AudioSession::create(library->entryPoints(), settings, error);
        EXPECT_NE(audio, nullptr) << error;
        return audio;
    }

    // The voice takes its rate from the session, so the two agree at the start. Callers declare
    // the session first, which makes the engine go before the session it refers to.
    std::unique_ptr<LiveEngine> engineOn(host::AudioSession& audio, double releaseMs = 20.0) {
        EngineSettings settings;
        settings.voice.sampleRate = audio.settings().sampleRate;
        settings.voice.releaseMs = releaseMs;
        return std::make_unique<LiveEngine>(audio, host::ProductPins::find(audio), settings);
    }

    static std::vector<float> play(LiveEngine& engine, std::size_t frames) {
        std::vector<float> samples(frames);
        engine.render(samples.data(), 1, static_cast<int32_t>(frames), false);
        return samples;
    }

    // Sessions are made from this library's entry points. As a fixture member it outlives the
    // sessions and engines local to a test body.
    std::unique_ptr<host::ModuleLibrary> library;
};

struct FeedCase {
    const char* name;
    // Where the bytes are split is part of the case: {64, 100} has no status byte and reads as a
    // note-on only if 0x90 is remembered from the callback before.
    std::vector<std::vector<uint8_t>> callbacks;  // the bytes of each, in turn
    int note;                                     // what sounds after them; 0 for silence
    float syncRaise;
};

TEST_F(LiveEngineTest, TheInputsCallbackReadsItsBytesAsOneStreamIntoTheQueue) {
    const FeedCase cases[] = {
        {"running status: a data-only pair after a note-on", {{0x90, 60, 100}, {64, 100}}, 64, 0},
        {"two messages in one callback", {{0x90, 60, 100, 0x90, 67, 100}}, 67, 0},
        {"a note-off by running status in the same callback", {{0x90, 60, 100, 60, 0}}, 0, 0},
        {"an exclusive cut short by a note-on", {{0xF0, 0x11, 0x11, 0x90, 62, 100}}, 62, 0},
        {"an exclusive over two callbacks, cut by a note-on",
         {{0xF0, 0x11, 0x11}, {0x11, 0x90, 63, 100}},
         63,
         0},
        {"a note-on split over two callbacks", {{0x90}, {65, 100}}, 65, 0},
        {"the mod wheel raises the sync", {{0xB0, 1, 127}}, 0, 1.0f},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session, engine and feed for each case keep held notes and a remembered status
        // byte out of the next one.
        std::unique_ptr<host::AudioSession> audio = openAt(kFirstRate);
        ASSERT_NE(audio, nullptr);
        std::unique_ptr<LiveEngine> engine = engineOn(*audio);
        MidiFeed feed(*engine);
        for (const std::vector<uint8_t>& bytes : c.callbacks) {
            std::vector<unsigned char> message(bytes.begin(), bytes.end());
            MidiFeed::fromRtMidi(0.0, &message, &feed);
        }
        play(*engine, 4096);  // past the release of a note that ended
        const EngineMeters& meters = engine->meters();
        EXPECT_EQ(meters.sounding.load(), c.note != 0);
        if (c.note != 0) {
            EXPECT_NEAR(meters.frequency.load(), noteHz(c.note), 0.01);
        }
        EXPECT_EQ(engine->syncRaise(), c.syncRaise);
        EXPECT_EQ(engine->droppedMidi(), 0);
    }
}

TEST_F(LiveEngineTest, AnObjectAtANewRateTakesOverBetweenBlocksInTuneWithTheNoteStillHeld) {
    constexpr double kReleaseMs = 100.0;
    std::unique_ptr<host::AudioSession> first = openAt(kFirstRate);
    std::unique_ptr<host::AudioSession> second = openAt(kSecondRate);
    ASSERT_TRUE(first && second);
    std::unique_ptr<LiveEngine> engine = engineOn(*first, kReleaseMs);
    const host::ProductPins pins = host::ProductPins::find(*second);
    // Both sessions must play the same wave for the sound to be comparable across the change, so
    // the shape text is copied over before the offer.
    second->setText(pins.shape, first->pins()[static_cast<std::size_t>(pins.shape)].text);

    engine->pushKeyboard({0x90, Voice::kConcertNote, 100});
    ASSERT_GT(measure::rms(play(*engine, 4800)), 0.05) << "no sound at the first rate";
    ASSERT_TRUE(engine->offer(*second, pins));
    EXPECT_FALSE(engine->released()) << "let go of before the audio thread took the new one";
    EXPECT_FALSE(engine->offer(*second, pins)) << "a second offer before the first was taken";
    EXPECT_EQ(engine->sampleRate(), kFirstRate);

    const std::vector<float> heard = play(*engine, static_cast<std::size_t>(kSecondRate));
    EXPECT_TRUE(engine->released());
    EXPECT_EQ(engine->sampleRate(), kSecondRate);
    // The pitch heard if the phase step still suited 48000 Hz: 44100 / 48000 = 0.919 of the note,
    // about one and a half semitones flat.
    const double outOfTune = Voice::kConcertHz * kSecondRate / kFirstRate;
    EXPECT_GT(measure::goertzelMagnitude(heard, Voice::kConcertHz, kSecondRate),
              10.0 * measure::goertzelMagnitude(heard, outOfTune, kSecondRate));
    EXPECT_GT(measure::rms(heard.data(), kBlock), 0.05) << "the held note restarted";

    // The release keeps its length in milliseconds at the new rate.
    engine->pushKeyboard({0x80, Voice::kConcertNote, 0});
    const std::vector<float> release = play(*engine, 5000);
    const auto releaseFrames = static_cast<std::size_t>(kReleaseMs / 1000.0 * kSecondRate);
    // 100 ms is 4410 frames at 44100 Hz, so frames 4010 to 4109 must still sound and 4510 to 4809
    // be exactly silent. A release counted at 48000 Hz would last 4800 frames and reach into the
    // second window.
    EXPECT_GT(measure::peak(release.data() + releaseFrames - 400, 100), 1e-4);
    EXPECT_EQ(measure::peak(release.data() + releaseFrames + 100, 300), 0.0)
        << "released at the old rate's pace";
}

}  // namespace
}  // namespace corvane::live
