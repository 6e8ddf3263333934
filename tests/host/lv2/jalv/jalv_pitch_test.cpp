// The plug-in as a client of a JACK server, hosted by console jalv: a note
// from a JACK MIDI source of the test's own, its output recorded from a JACK
// input of the test's own, at the rates a player's sound card runs at.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "jalv_rig.h"
#include "support/signal.h"

namespace corvane::jalvtest {
namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kVelocity = 100;
constexpr double kToleranceCents = 1.0;
constexpr double kSilence = 1e-6;  // RMS, once the release is over
const milliseconds kAttackOver(150);
const milliseconds kHeld(1000);
const milliseconds kReleaseOver(200);  // the release is 20 ms
const milliseconds kEndTimeout(5000);

double noteHz(int note) {
    return 440.0 * std::exp2((note - 69) / 12.0);
}

struct PitchCase {
    int rate;  // Hz
    int note;
};

void PrintTo(const PitchCase& pitchCase, std::ostream* out) {
    *out << "note " << pitchCase.note << " at " << pitchCase.rate << " Hz";
}

class JalvPitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(JalvPitchTest, PlaysTheNoteInTuneStopsAtItsEndAndEndsWithItsInput) {
    const PitchCase& pitchCase = GetParam();
    JalvRig rig;
    ASSERT_TRUE(rig.startServer(pitchCase.rate)) << rig.error();
    ASSERT_TRUE(rig.startJalv("jalv")) << rig.error();
    ASSERT_EQ(rig.capture().rate(), pitchCase.rate);

    rig.capture().sendMidi(kNoteOn, static_cast<uint8_t>(pitchCase.note), kVelocity);
    std::this_thread::sleep_for(kAttackOver);
    const std::vector<float> held = rig.capture().record(kHeld);
    ASSERT_GT(held.size(), static_cast<std::size_t>(pitchCase.rate / 2));
    const double frequency = measure::risingCrossingFrequency(held, rig.capture().rate());
    ASSERT_GT(frequency, 0.0) << "silent, RMS " << measure::rms(held);
    EXPECT_NEAR(1200.0 * std::log2(frequency / noteHz(pitchCase.note)), 0.0, kToleranceCents)
        << frequency << " Hz";

    rig.capture().sendMidi(kNoteOff, static_cast<uint8_t>(pitchCase.note), 0);
    std::this_thread::sleep_for(kReleaseOver);
    EXPECT_LT(measure::rms(rig.capture().record(kReleaseOver)), kSilence);

    EXPECT_EQ(rig.closeInput(kEndTimeout), 0) << rig.jalv().output();
}

INSTANTIATE_TEST_SUITE_P(Rates, JalvPitchTest,
                         ::testing::Values(PitchCase{44100, 57}, PitchCase{48000, 69},
                                           PitchCase{96000, 93}),
                         [](const ::testing::TestParamInfo<PitchCase>& info) {
                             return std::to_string(info.param.rate) + "Hz";
                         });

}  // namespace
}  // namespace corvane::jalvtest
