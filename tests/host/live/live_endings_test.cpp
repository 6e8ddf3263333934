// corvane-host live as a JACK client of its own while the server changes
// its period or goes away, and every way the program can be ended: by a
// signal, by another X client destroying its window. Each run has its own
// virtual display and JACK dummy server.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <thread>

#include "live_rig.h"
#include "support/signal.h"

namespace corvane::livetest {
namespace {

constexpr double kA4 = 440.0;         // Hz, MIDI note 69
constexpr double kASharp4 = 466.164;  // Hz, the semitone above
constexpr uint8_t kNote = 69;
constexpr std::size_t kSlice = 1024;  // samples: a gap shorter than this is heard
const milliseconds kSettle(300);      // the new period for some blocks
const milliseconds kLineTimeout(5000);
const milliseconds kPromptEnd(1000);
const milliseconds kEndTimeout(3000);  // never hangs: killed after this

constexpr const char* kOurClients[] = {"corvane-host:", "corvane-host-midi:"};

std::vector<std::string> portsOfOurs(const std::vector<std::string>& ports) {
    std::vector<std::string> ours;
    for (const std::string& port : ports) {
        for (const char* client : kOurClients) {
            if (port.rfind(client, 0) == 0) {
                ours.push_back(port);
            }
        }
    }
    return ours;
}

// The quietest slice of the recording, by its RMS.
double quietestSlice(const std::vector<float>& samples) {
    double quietest = samples.size() < kSlice ? 0.0 : 1e9;
    for (std::size_t start = 0; start + kSlice <= samples.size(); start += kSlice) {
        quietest = std::min(quietest, measure::rms(samples.data() + start, kSlice));
    }
    return quietest;
}

class LiveEndingsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(rig.startServers()) << rig.error(); }

    void start(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(rig.startHost(arguments)) << rig.error();
        ASSERT_TRUE(rig.host().waitForLine("shape ", kLineTimeout));
        ASSERT_EQ(portsOfOurs(rig.jackPorts()).size(), 3u) << "two outputs and the MIDI input";
    }

    LiveRig rig;
};

TEST_F(LiveEndingsTest, ANoteSoundsOnThroughEveryPeriodChangeAndSigtermThenEndsAtOnce) {
    start({});
    rig.capture().sendMidi(0x90, kNote, 100);
    const double rate = rig.capture().rate();
    for (const int period : {128, 256, 64}) {
        ASSERT_TRUE(rig.setPeriod(period)) << period;
        std::this_thread::sleep_for(kSettle);
        const std::vector<float> heard = rig.capture().record(milliseconds(500));
        ASSERT_GT(heard.size(), rate / 4) << "the capture lost the server at " << period;
        EXPECT_GT(quietestSlice(heard), 0.05) << "a gap in the note at a period of " << period;
        EXPECT_GT(measure::goertzelMagnitude(heard, kA4, rate),
                  10.0 * measure::goertzelMagnitude(heard, kASharp4, rate))
            << "not the note at a period of " << period;
    }
    rig.signalHost(SIGTERM);
    EXPECT_EQ(rig.waitForHostEnd(kPromptEnd), 0);
    EXPECT_EQ(portsOfOurs(rig.jackPorts()), std::vector<std::string>{});
}

struct Ending {
    const char* name;
    int signal;           // sent to the host, or 0
    const char* xdotool;  // what another X client does to the window, or null
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class LiveEndingTest : public LiveEndingsTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(LiveEndingTest, StopsInOrderExitsZeroAndLeavesNoPortOfOurs) {
    start({"--drone"});
    const Ending& ending = GetParam();
    ASSERT_GT(measure::rms(rig.capture().record(milliseconds(200))), 0.05) << "no sound";
    if (ending.signal != 0) {
        rig.signalHost(ending.signal);
    } else {
        rig.endWindow(ending.xdotool);
    }
    EXPECT_EQ(rig.waitForHostEnd(kEndTimeout), 0);
    EXPECT_EQ(portsOfOurs(rig.jackPorts()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(WaysOut, LiveEndingTest,
                         ::testing::Values(Ending{"Sighup", SIGHUP, nullptr},
                                           Ending{"Sigterm", SIGTERM, nullptr},
                                           Ending{"Sigint", SIGINT, nullptr},
                                           Ending{"WindowDestroyed", 0, "windowclose"},
                                           Ending{"DisplayConnectionKilled", 0, "windowkill"}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return info.param.name;
                         });

class LiveServerStopTest : public LiveEndingsTest, public ::testing::WithParamInterface<int> {};

// The window stays and says why the sound stopped; the player closes it.
TEST_P(LiveServerStopTest, TheStatusLineSaysSoTheWindowWaitsAndSigtermEndsIt) {
    start({"--drone"});
    ASSERT_GT(measure::rms(rig.capture().record(milliseconds(200))), 0.05) << "no sound";
    rig.stopServer(GetParam());
    EXPECT_TRUE(rig.host().waitForLine("audio JACK server stopped", kLineTimeout));
    std::this_thread::sleep_for(kSettle);
    host::ChildEnding early;
    EXPECT_FALSE(rig.host().ended(early)) << "the program did not wait for the player";
    rig.signalHost(SIGTERM);
    EXPECT_EQ(rig.waitForHostEnd(kEndTimeout), 0);
}

// A player's sound server that restarts at another rate: the program joins
// it again, plays the held note in tune at the new rate, and hears the MIDI
// source it was told to join as soon as that is back.
TEST_F(LiveEndingsTest, AServerBackAtAnotherRateIsJoinedAgainAndTheNoteSoundsInTuneThere) {
    constexpr int kNewRate = 44100;
    start({"--midi-port", "capture:midi"});
    rig.capture().sendMidi(0x90, kNote, 100);
    std::this_thread::sleep_for(kSettle);
    const std::vector<float> before = rig.capture().record(milliseconds(300));
    ASSERT_GT(measure::goertzelMagnitude(before, kA4, rig.capture().rate()), 0.05);

    rig.stopServer(SIGTERM);
    ASSERT_TRUE(rig.host().waitForLine("audio JACK server stopped", kLineTimeout));
    ASSERT_TRUE(rig.restartServer(kNewRate)) << rig.error();
    EXPECT_TRUE(rig.host().waitForLine("audio JACK system | 44100 Hz", kLineTimeout))
        << "the status line does not show the new rate";
    ASSERT_TRUE(rig.host().waitForLine("midi JACK capture:midi", kLineTimeout));
    ASSERT_TRUE(rig.connectHost()) << rig.error();
    ASSERT_EQ(portsOfOurs(rig.jackPorts()).size(), 3u) << "two outputs and the MIDI input";

    std::this_thread::sleep_for(kSettle);
    const double rate = rig.capture().rate();
    ASSERT_EQ(rate, kNewRate);
    const std::vector<float> heard = rig.capture().record(milliseconds(500));
    const double outOfTune = kA4 * kNewRate / LiveRig::kRate;
    EXPECT_GT(quietestSlice(heard), 0.05) << "the held note does not sound on";
    EXPECT_GT(measure::goertzelMagnitude(heard, kA4, rate),
              10.0 * measure::goertzelMagnitude(heard, outOfTune, rate))
        << "played at the old rate";

    rig.capture().sendMidi(0x80, kNote, 0);
    std::this_thread::sleep_for(kSettle);
    EXPECT_LT(measure::peak(rig.capture().record(milliseconds(200))), 1e-6)
        << "the note-off from the source joined again did not arrive";

    rig.signalHost(SIGTERM);
    EXPECT_EQ(rig.waitForHostEnd(kPromptEnd), 0);
    EXPECT_EQ(portsOfOurs(rig.jackPorts()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ServerSignals, LiveServerStopTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGKILL ? "Killed" : "Terminated";
                         });

}  // namespace
}  // namespace corvane::livetest
