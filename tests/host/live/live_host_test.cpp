// corvane-host live under a virtual display and a JACK dummy server of the
// test's own: real pointer events on the window, real JACK MIDI into it, and
// its output recorded by a JACK client of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "live_rig.h"
#include "support/signal.h"

namespace corvane::livetest {
namespace {

constexpr double kA4 = 440.0;          // Hz, the default pitch of a drone
constexpr int kThirdBarColumn = 18;    // panel pixels: bar 2, harmonic 3
constexpr int kBarRest = 50;           // the centre line
constexpr int kBarTarget = 20;         // level 20 reads 3 in the wave text
constexpr int kMenuRow = 6;            // panel pixels: the menu strip
constexpr int kWaveButtonColumn = 18;  // panel pixels
const milliseconds kSettle(250);       // a few blocks and a picture or two
const milliseconds kLineTimeout(5000);

double cents(double measured, double expected) {
    return 1200.0 * std::log2(measured / expected);
}

double noteHz(double note) {
    return kA4 * std::exp2((note - 69.0) / 12.0);
}

// The harmonic's amplitude over a whole number of the fundamental's cycles.
double harmonic(const std::vector<float>& samples, double rate, double fundamental, int number) {
    const auto cycles = static_cast<std::size_t>(samples.size() * fundamental / rate);
    const auto count = static_cast<std::size_t>(cycles * rate / fundamental);
    return measure::goertzelMagnitude(samples.data(), count, fundamental * number, rate);
}

// The y of each "(x,y)" pair of a wave text: the harmonic's signed level.
std::vector<double> levelsOf(const std::string& text) {
    std::vector<double> levels;
    for (std::size_t comma = text.find(','); comma != std::string::npos;
         comma = text.find(',', comma + 1)) {
        levels.push_back(std::strtod(text.c_str() + comma + 1, nullptr));
    }
    return levels;
}

class LiveHostTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(rig.startServers()) << rig.error(); }

    void start(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment = {}) {
        ASSERT_TRUE(rig.startHost(arguments, environment)) << rig.error();
        // The panel's first wave reaches the object before any test looks.
        ASSERT_TRUE(rig.host().waitForLine("shape ", kLineTimeout));
        std::this_thread::sleep_for(kSettle);
    }

    // Waits until the panel has set its count-th pin text; that text.
    std::string waitForShape(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kLineTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> shapes = rig.host().linesStartingWith("shape ");
            if (shapes.size() >= count) {
                return shapes[count - 1];
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
        return {};
    }

    std::vector<float> listen(milliseconds duration = milliseconds(500)) {
        return rig.capture().record(duration);
    }

    LiveRig rig;
};

TEST_F(LiveHostTest, ADragAcrossTheThirdBarSetsThePinAndTheSoundCarriesTheThirdHarmonic) {
    start({"--drone"});
    const double rate = rig.capture().rate();
    const std::vector<float> before = listen();
    ASSERT_GT(harmonic(before, rate, kA4, 1), 0.05);
    EXPECT_LT(harmonic(before, rate, kA4, 3), 0.01 * harmonic(before, rate, kA4, 1));

    rig.moveTo(rig.screenX(kThirdBarColumn), rig.screenY(kBarRest));
    rig.press();
    for (int row = kBarRest - 5; row >= kBarTarget; row -= 5) {
        rig.moveTo(rig.screenX(kThirdBarColumn), rig.screenY(row));
    }
    rig.release();

    const std::string text = waitForShape(2);
    ASSERT_FALSE(text.empty()) << "the drag set no pin text";
    EXPECT_NE(text, rig.host().linesStartingWith("shape ")[0]);
    EXPECT_NE(text.find(")(-3.9,3.0)("), std::string::npos) << text;

    std::this_thread::sleep_for(kSettle);
    const std::vector<float> after = listen();
    EXPECT_NEAR(harmonic(after, rate, kA4, 3) / harmonic(after, rate, kA4, 1), 3.0 / 2.5, 0.05);
    EXPECT_LT(harmonic(after, rate, kA4, 2), 0.01 * harmonic(after, rate, kA4, 1));
}

TEST_F(LiveHostTest, EscapeDismissesTheWaveMenuAndSawOneChosenWithRealClicksGivesItsSpectrum) {
    start({"--drone"});
    const double rate = rig.capture().rate();
    const milliseconds kMapped(200);  // the menu on the display
    rig.click(rig.screenX(kWaveButtonColumn), rig.screenY(kMenuRow));
    const std::optional<std::string> item =
        rig.host().waitForLine("menu-item Saw 1 ", kLineTimeout);
    ASSERT_TRUE(item) << "no Wave menu came up";
    std::this_thread::sleep_for(kMapped);
    rig.key("Escape");
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(rig.host().linesStartingWith("shape ").size(), 1u) << "a dismissed menu chose";

    // The menu comes up at the pointer, where it came up before.
    rig.click(rig.screenX(kWaveButtonColumn), rig.screenY(kMenuRow));
    std::this_thread::sleep_for(kMapped);
    EXPECT_EQ(rig.host().linesStartingWith("menu-item Saw 1 ").size(), 2u)
        << "the first menu was still open";
    const ScreenArea area = parseArea(*item);
    rig.click(area.x + area.width / 2, area.y + area.height / 2);
    const std::string text = waitForShape(2);
    ASSERT_FALSE(text.empty()) << "choosing Saw 1 set no pin text";
    const std::vector<double> levels = levelsOf(text);
    ASSERT_EQ(levels.size(), 31u) << text;

    std::this_thread::sleep_for(kSettle);
    const std::vector<float> saw = listen();
    const double first = harmonic(saw, rate, kA4, 1);
    ASSERT_GT(first, 0.01);
    // A saw has every harmonic, each as loud as the pin's text says.
    for (int number = 2; number <= 8; ++number) {
        const double expected = std::fabs(levels[number - 1] / levels[0]);
        EXPECT_GT(expected, 0.05) << "harmonic " << number << " of " << text;
        EXPECT_NEAR(harmonic(saw, rate, kA4, number) / first, expected, 0.02 * expected + 0.002)
            << "harmonic " << number;
    }
    // The Wave menu's saved-wave file is kept in the editor's directory (the
    // rig's state directory), not where the program was started.
    EXPECT_TRUE(std::filesystem::exists(rig.directory() / "corvane" / "Corvane.qul"));
    EXPECT_FALSE(std::filesystem::exists(rig.directory() / "Corvane.qul"));
}

TEST_F(LiveHostTest, MidiNotesSetThePitchWithinACentAndANoteOffEndsTheSound) {
    start({"--release", "20"});
    const double rate = rig.capture().rate();
    EXPECT_LT(measure::rms(listen(milliseconds(200))), 1e-6) << "sound without a note";

    struct Step {
        std::array<uint8_t, 3> message;
        double expectedNote;  // the note the output must sound
    };
    const Step steps[] = {
        {{0x90, 60, 100}, 60.0},                         // C4
        {{0x90, 72, 100}, 72.0},                         // the last note sounds
        {{0x80, 72, 0}, 60.0},                           // back to the held one
        {{0xE0, 0x7F, 0x7F}, 60.0 + 2.0 * 8191 / 8192},  // bend fully up
        {{0xE0, 0x00, 0x40}, 60.0},                      // bend centred
        {{0x91, 45, 100}, 45.0},                         // any channel
    };
    for (const Step& step : steps) {
        rig.capture().sendMidi(step.message[0], step.message[1], step.message[2]);
        std::this_thread::sleep_for(milliseconds(100));
        const double measured = measure::risingCrossingFrequency(listen(), rate);
        EXPECT_NEAR(cents(measured, noteHz(step.expectedNote)), 0.0, 1.0)
            << "after " << int(step.message[0]) << " " << int(step.message[1]) << ": " << measured
            << " Hz";
    }

    rig.capture().sendMidi(0x81, 45, 0);
    rig.capture().sendMidi(0x80, 60, 0);
    std::this_thread::sleep_for(milliseconds(100));  // the 20 ms release and some blocks
    EXPECT_LT(measure::peak(listen(milliseconds(200))), 1e-6) << "sound after the note-off";
}

// The rig joins nothing to the host's MIDI input: the host itself joins the
// source it is told to.
TEST_F(LiveHostTest, TheMidiPortNamedOnTheCommandLineIsJoinedAndPlaysAndReleasesTheNote) {
    constexpr int kNote = 64;
    start({"--midi-port", "capture:midi", "--release", "20"});
    const double rate = rig.capture().rate();
    EXPECT_LT(measure::rms(listen(milliseconds(200))), 1e-6) << "sound without a note";
    rig.capture().sendMidi(0x90, kNote, 100);
    std::this_thread::sleep_for(milliseconds(100));
    const double measured = measure::risingCrossingFrequency(listen(), rate);
    EXPECT_NEAR(cents(measured, noteHz(kNote)), 0.0, 1.0) << measured << " Hz";
    rig.capture().sendMidi(0x80, kNote, 0);
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_LT(measure::peak(listen(milliseconds(200))), 1e-6) << "sound after the note-off";
}

// The last count the host reported of the MIDI messages it had no room for.
int64_t droppedReported(ChildProcess& host) {
    const std::vector<std::string> lines = host.linesStartingWith("dropped ");
    return lines.empty() ? 0 : std::stoll(lines.back().substr(std::string("dropped ").size()));
}

using Event = std::vector<uint8_t>;

struct MidiStreamStep {
    std::vector<Event> events;  // all in one period
    double note;                // what sounds after them; 0 for silence
};

struct MidiStreamCase {
    const char* name;
    std::vector<MidiStreamStep> steps;
    bool drops;  // whether the host must count dropped messages
};

TEST_F(LiveHostTest, NoNoteSticksWhateverTheMidiEventsCarryAndTheDroppedOnesAreCounted) {
    ASSERT_NO_FATAL_FAILURE(start({"--release", "20"}));
    const double rate = rig.capture().rate();
    Event unendedExclusive(1000, 0x11);
    unendedExclusive[0] = 0xF0;
    std::vector<Event> flood = {{0x90, 60, 100}};
    for (int i = 0; i < 1100; ++i) {
        flood.push_back({0xD0, static_cast<uint8_t>(i % 128)});
    }
    flood.push_back({0x80, 60, 0});

    const MidiStreamCase cases[] = {
        {"an exclusive of 999 data bytes with no end, then a note-off",
         {{{{0x90, 60, 100}}, 60.0}, {{unendedExclusive}, 60.0}, {{{0x80, 60, 0}}, 0.0}},
         false},
        // Under a held note: were the note-off lost, note 60 would sound on.
        {"a note-on, 1100 channel pressures and a note-off in one period",
         {{{{0x90, 64, 100}}, 64.0}, {flood, 64.0}, {{{0x80, 64, 0}}, 0.0}},
         true},
        {"a data-only event after a note-on", {{{{0x90, 60, 100}}, 60.0}, {{{60, 0}}, 0.0}}, false},
        {"two messages in one event",
         {{{{0x90, 60, 100, 0x90, 67, 100}}, 67.0}, {{{0x80, 67, 0, 0x80, 60, 0}}, 0.0}},
         false},
    };
    for (const MidiStreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t droppedBefore = droppedReported(rig.host());
        for (const MidiStreamStep& step : c.steps) {
            ASSERT_TRUE(rig.capture().sendEvents(step.events)) << "JACK took not every event";
            std::this_thread::sleep_for(milliseconds(100));  // the release and some blocks
            const std::vector<float> samples = listen(milliseconds(300));
            if (step.note == 0.0) {
                EXPECT_LT(measure::peak(samples), 1e-6) << "a note sticks";
            } else {
                const double measured = measure::risingCrossingFrequency(samples, rate);
                EXPECT_NEAR(cents(measured, noteHz(step.note)), 0.0, 1.0) << measured << " Hz";
            }
        }
        std::this_thread::sleep_for(kSettle);  // the status line's next refresh
        if (c.drops) {
            EXPECT_GT(droppedReported(rig.host()), droppedBefore);
        } else {
            EXPECT_EQ(droppedReported(rig.host()), droppedBefore);
        }
    }
}

TEST_F(LiveHostTest, TheComputerKeyboardPlaysNotesWhileTheWindowHasTheFocus) {
    start({});
    const double rate = rig.capture().rate();
    rig.click(rig.scope().x + 10, rig.scope().y + 10);  // the focus
    struct Step {
        const char* key;
        const char* octaveKey;  // pressed first, or null
        double note;
    };
    const Step steps[] = {
        {"q", nullptr, 60.0},                        // the upper row starts at C4
        {"z", nullptr, 48.0},                        // the lower row at C3
        {"j", nullptr, 58.0}, {"z", "equal", 60.0},  // an octave up
        {"q", "minus", 60.0},                        // and down again
    };
    for (const Step& step : steps) {
        if (step.octaveKey != nullptr) {
            rig.key(step.octaveKey);
        }
        rig.keyDown(step.key);
        std::this_thread::sleep_for(milliseconds(100));
        const double measured = measure::risingCrossingFrequency(listen(milliseconds(300)), rate);
        rig.keyUp(step.key);
        EXPECT_NEAR(cents(measured, noteHz(step.note)), 0.0, 1.0)
            << "key " << step.key << ": " << measured << " Hz";
    }
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_LT(measure::peak(listen(milliseconds(200))), 1e-6) << "sound after the keys went up";
}

// Energy at the harmonics of the note against energy halfway between them.
double harmonicShare(const std::vector<float>& samples, double rate, double note, int count) {
    double on = 0.0;
    double between = 0.0;
    for (int number = 1; number <= count; ++number) {
        on += harmonic(samples, rate, note, number);
        between +=
            measure::goertzelMagnitude(samples.data(), samples.size(), note * (number + 0.5), rate);
    }
    return on / (on + between);
}

TEST_F(LiveHostTest, HardSyncKeepsTheNotesPeriodWhileTheWheelsRaiseTheModulesPitch) {
    start({"--sync"});
    const double rate = rig.capture().rate();
    constexpr uint8_t kNote = 57;  // 220 Hz
    const double note = noteHz(kNote);
    rig.capture().sendMidi(0x90, kNote, 100);
    std::this_thread::sleep_for(milliseconds(100));
    const std::vector<float> plain = listen();
    EXPECT_NEAR(cents(measure::risingCrossingFrequency(plain, rate), note), 0.0, 1.0);
    EXPECT_LT(harmonic(plain, rate, note, 2), 0.01 * harmonic(plain, rate, note, 1));

    // The mod wheel halfway: the module plays about an octave above the note.
    rig.capture().sendMidi(0xB0, 1, 64);
    std::this_thread::sleep_for(milliseconds(100));
    const std::vector<float> wheel = listen();
    EXPECT_GT(harmonic(wheel, rate, note, 2), 0.3 * harmonic(wheel, rate, note, 1));
    EXPECT_GT(harmonicShare(wheel, rate, note, 8), 0.9) << "the period is not the note's";

    // Back down with the controller, then five notches of the mouse wheel
    // over the scope: five semitones above the note, still at its period.
    rig.capture().sendMidi(0xB0, 1, 0);
    rig.moveTo(rig.scope().x + rig.scope().width / 2, rig.scope().y + rig.scope().height / 2);
    for (int notch = 0; notch < 5; ++notch) {
        rig.click(rig.scope().x + rig.scope().width / 2, rig.scope().y + rig.scope().height / 2, 4);
    }
    std::this_thread::sleep_for(milliseconds(100));
    const std::vector<float> mouse = listen();
    EXPECT_GT(harmonic(mouse, rate, note, 2), 0.1 * harmonic(mouse, rate, note, 1));
    EXPECT_GT(harmonicShare(mouse, rate, note, 8), 0.9) << "the period is not the note's";
}

TEST_F(LiveHostTest, HardSyncAboveTheModulesTopHoldsTheSquareThereAndLeavesNoOffset) {
    ASSERT_NO_FATAL_FAILURE(start({"--sync"}));
    // Note 127 bent fully up asks for 14080 Hz; the module plays up to 7040.
    rig.capture().sendMidi(0xE0, 0x7F, 0x7F);
    rig.capture().sendMidi(0x90, 127, 100);
    std::this_thread::sleep_for(milliseconds(100));
    const std::vector<float> samples = listen();
    const double level = measure::rms(samples);
    ASSERT_GT(level, 0.02);
    double sum = 0.0;
    for (const float sample : samples) {
        sum += sample;
    }
    // Each sync edge falls on a whole sample, 6.8 samples a cycle apart: the
    // cycles cut a little short or long leave about 1 % of the level, where
    // a square above the module's top would leave a half wave's 80 %.
    const double offset = sum / samples.size();
    EXPECT_LT(std::fabs(offset), 0.02 * level) << "an offset of " << offset;
    EXPECT_NEAR(cents(measure::risingCrossingFrequency(samples, rig.capture().rate()), 7040.0), 0.0,
                5.0);
}

TEST_F(LiveHostTest, TheAudioThreadAllocatesNothingWhileTextsArriveAsFastAsTheyCan) {
    start({"--drone"}, {{"CORVANE_LIVE_FLOOD_SHAPES", "1"}});
    const double rate = rig.capture().rate();
    // The flood's waves each hold one harmonic: the sound keeps changing.
    const std::vector<float> samples = listen(milliseconds(2000));
    EXPECT_GT(measure::rms(samples), 0.01);
    EXPECT_GT(measure::risingCrossingFrequency(samples, rate), 0.0);
    EXPECT_EQ(rig.stopHost(), 0);
    const std::optional<std::string> count =
        rig.host().waitForLine("allocations-on-audio-thread ", kLineTimeout);
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, "allocations-on-audio-thread 0");
}

TEST_F(LiveHostTest, TheWindowShowsThePanelAsThePanelCommandPaintsItAndTheScopeATrace) {
    start({"--drone"});
    const std::vector<uint8_t> shown = rig.screenshot(rig.panel());

    const std::string picture = (rig.directory() / "panel.png").string();
    const std::string pixels = (rig.directory() / "panel.rgb").string();
    const std::string errors = (rig.directory() / "panel.log").string();
    const std::string directory = rig.directory().string();
    ASSERT_EQ(runToEnd({CORVANE_HOST_PATH, "panel", "--scale", "4", "-o", picture}, {}, errors,
                       directory),
              0);
    ASSERT_EQ(runToEnd({"convert", picture, "-depth", "8", "rgb:" + pixels}, {}, errors, directory),
              0);
    std::ifstream in(pixels, std::ios::binary);
    const std::vector<uint8_t> painted(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(painted.size(), static_cast<std::size_t>(rig.panel().width * rig.panel().height * 3));
    ASSERT_EQ(shown.size(), painted.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); i += 3) {
        differing += shown[i] != painted[i] || shown[i + 1] != painted[i + 1] ||
                     shown[i + 2] != painted[i + 2];
    }
    EXPECT_EQ(differing, 0u) << "pixels that differ";

    // The trace is the scope's one green.
    const std::vector<uint8_t> scope = rig.screenshot(rig.scope());
    std::size_t green = 0;
    for (std::size_t i = 0; i + 2 < scope.size(); i += 3) {
        green += scope[i + 1] > 150 && scope[i] < 160 && scope[i + 2] < 180;
    }
    EXPECT_GT(green, static_cast<std::size_t>(rig.scope().width)) << "no trace on the scope";
}

struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int status;
    const char* message;  // a part of the one line
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class LiveHostFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LiveHostFailureTest, FailsWithOneLineNamingWhatIsMissing) {
    LiveRig rig;
    ASSERT_TRUE(rig.startServers()) << rig.error();
    const FailureCase& failure = GetParam();
    std::map<std::string, std::string> environment = rig.displayEnvironment();
    for (const auto& [name, value] : failure.environment) {
        environment[name] = value;
    }
    std::vector<std::string> command = {CORVANE_HOST_PATH, "live"};
    command.insert(command.end(), failure.arguments.begin(), failure.arguments.end());
    const std::string errors = (rig.directory() / "errors.log").string();
    EXPECT_EQ(runToEnd(command, environment, errors, rig.directory().string()), failure.status);
    std::ifstream in(errors);
    // The sound system's libraries may print lines of their own.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("corvane-host:", 0) == 0) {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + " ...");
    EXPECT_NE(lines[0].find(failure.message), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LiveHostFailureTest,
    ::testing::Values(
        FailureCase{"NoJackServer",
                    {"--audio", "jack"},
                    {{"JACK_DEFAULT_SERVER", "nobody"}},
                    1,
                    "no JACK server"},
        FailureCase{
            "NoJackClientToPlayInto", {"--audio", "jack", "--device", "nowhere"}, {}, 1, "nowhere"},
        FailureCase{"NoMidiPort",
                    {"--audio", "none", "--midi", "jack", "--midi-port", "nowhere"},
                    {},
                    1,
                    "nowhere"},
        FailureCase{"NoModule",
                    {"/nonexistent/module.so", "--audio", "none"},
                    {},
                    1,
                    "/nonexistent/module.so"},
        FailureCase{"UnknownAudioSystem", {"--audio", "oss"}, {}, 2, "--audio"},
        FailureCase{"BufferOutOfRange", {"--buffer", "3"}, {}, 2, "--buffer"},
        FailureCase{"NoEditorDirectory",
                    {"--audio", "none", "--editor-dir", "/nonexistent/editor"},
                    {},
                    2,
                    "/nonexistent/editor"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvane::livetest
