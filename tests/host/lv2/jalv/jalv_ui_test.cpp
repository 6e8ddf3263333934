// The plug-in's UI as jalv.gtk3 embeds it, on a virtual display of the
// test's own: its picture, a drag and the Wave menu by real X events, and
// what they do to the sound recorded from JACK.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "jalv_rig.h"
#include "lv2/ui/menu_layout.h"
#include "support/signal.h"

namespace corvane::jalvtest {
namespace {

constexpr int kRate = 48000;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNote = 69;  // 440 Hz
constexpr double kNoteHz = 440.0;
constexpr uint8_t kVelocity = 100;
// The panel, in its own pixels, and the UI's scale without a host factor.
constexpr int kPanelWidth = 150;
constexpr int kPanelHeight = 100;
constexpr int kScale = 4;
constexpr int kThirdBarColumn = 18;  // bar 2, harmonic 3
constexpr int kBarRest = 50;         // the centre line
constexpr int kBarTarget = 20;       // level 20 reads 3 in the wave text
constexpr int kMenuRow = 6;          // the menu strip
constexpr int kWaveButtonColumn = 18;
const milliseconds kShown(10000);  // jalv.gtk3 up with the UI inside
const milliseconds kSettle(500);   // the UI's wave through the DSP's worker, a few blocks
const milliseconds kListen(500);

using Pixels = std::vector<uint8_t>;

// Samples of a 32-bit float WAV file: those of its data chunk.
std::vector<float> wavSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::size_t data = bytes.find("data");
    std::vector<float> samples;
    if (data != std::string::npos && data + 8 <= bytes.size()) {
        samples.resize((bytes.size() - data - 8) / sizeof(float));
        std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * sizeof(float));
    }
    return samples;
}

class JalvUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rig.startDisplay()) << rig.error();
        ASSERT_TRUE(rig.startServer(kRate)) << rig.error();
        ASSERT_TRUE(rig.startJalv("jalv.gtk3")) << rig.error();
        // The UI's window: the innermost of the panel's size at the scale.
        const auto deadline = std::chrono::steady_clock::now() + kShown;
        while (panel.width == 0 && std::chrono::steady_clock::now() < deadline) {
            for (const WindowEntry& window : rig.windows()) {
                if (!window.named && window.area.width == kPanelWidth * kScale &&
                    window.area.height == kPanelHeight * kScale) {
                    panel = window.area;
                }
            }
            std::this_thread::sleep_for(milliseconds(100));
        }
        ASSERT_GT(panel.width, 0) << "jalv.gtk3 showed no panel: " << rig.jalv().output();
        rig.capture().sendMidi(kNoteOn, kNote, kVelocity);
        std::this_thread::sleep_for(kSettle);
    }

    int screenX(int panelX) const { return panel.x + panelX * kScale + kScale / 2; }
    int screenY(int panelY) const { return panel.y + panelY * kScale + kScale / 2; }

    // Runs corvane-host with the arguments, its wave files kept in the
    // rig's directory; its exit status.
    int corvaneHost(std::vector<std::string> arguments) {
        std::error_code error;
        std::filesystem::create_directory(rig.log("editor"), error);
        arguments.insert(arguments.begin(), CORVANE_HOST_PATH);
        arguments.insert(arguments.end(), {"--quiet", "--editor-dir", rig.log("editor")});
        return livetest::runToEnd(arguments, rig.environment(), rig.log("corvane-host.log"),
                                  rig.log(""));
    }

    double harmonic(const std::vector<float>& samples, double rate, int number) {
        return measure::harmonicOverWholeCycles(samples, rate, kNoteHz, number);
    }

    JalvRig rig;
    ScreenArea panel;
};

TEST_F(JalvUiTest, ThePanelShowsWhatThePanelCommandPaints) {
    ASSERT_EQ(corvaneHost({"panel", "-o", rig.log("panel.png"), "--scale", std::to_string(kScale)}),
              0);
    ASSERT_EQ(livetest::runToEnd(
                  {"convert", rig.log("panel.png"), "-depth", "8", "rgb:" + rig.log("panel.rgb")},
                  rig.environment(), rig.log("convert.log"), rig.log("")),
              0);
    std::ifstream in(rig.log("panel.rgb"), std::ios::binary);
    const Pixels painted(std::istreambuf_iterator<char>(in), {});
    const Pixels shown = rig.screenshot(panel);
    ASSERT_EQ(shown.size(), painted.size());
    std::size_t differing = 0;
    std::size_t first = shown.size();
    for (std::size_t i = 0; i < shown.size(); i += 3) {
        if (std::memcmp(&shown[i], &painted[i], 3) != 0) {
            ++differing;
            first = std::min(first, i / 3);
        }
    }
    EXPECT_EQ(differing, 0u) << "first at x " << first % panel.width << ", y "
                             << first / panel.width;
}

TEST_F(JalvUiTest, ADragAcrossTheThirdBarPutsTheThirdHarmonicInTheSound) {
    const double rate = rig.capture().rate();
    const std::vector<float> before = rig.capture().record(kListen);
    ASSERT_GT(harmonic(before, rate, 1), 0.05);
    EXPECT_LT(harmonic(before, rate, 3), 0.01 * harmonic(before, rate, 1));

    rig.moveTo(screenX(kThirdBarColumn), screenY(kBarRest));
    rig.press();
    for (int row = kBarRest - 5; row >= kBarTarget; row -= 5) {
        rig.moveTo(screenX(kThirdBarColumn), screenY(row));
    }
    rig.release();

    std::this_thread::sleep_for(kSettle);
    const std::vector<float> after = rig.capture().record(kListen);
    // The first bar stands at 2.5, the third now at 3.
    EXPECT_NEAR(harmonic(after, rate, 3) / harmonic(after, rate, 1), 3.0 / 2.5, 0.05);
    EXPECT_LT(harmonic(after, rate, 2), 0.01 * harmonic(after, rate, 1));
}

TEST_F(JalvUiTest, SawOneFromTheWaveMenuByRealClicksGivesTheSawsSpectrum) {
    std::set<unsigned long> before;
    for (const WindowEntry& window : rig.windows()) {
        before.insert(window.id);
    }
    rig.click(screenX(kWaveButtonColumn), screenY(kMenuRow));
    // The Wave menu: the tallest window of the root's that the click made.
    ScreenArea menu;
    const auto deadline = std::chrono::steady_clock::now() + kShown;
    while (menu.height == 0 && std::chrono::steady_clock::now() < deadline) {
        for (const WindowEntry& window : rig.windows()) {
            if (window.depth == 1 && before.count(window.id) == 0 &&
                window.area.height > menu.height) {
                menu = window.area;
            }
        }
    }
    ASSERT_GT(menu.height, 0) << "no Wave menu came up";
    // Below Digital, Sine and a divider.
    using lv2::MenuLayout;
    const int sawOne = MenuLayout::kBorder + 2 * MenuLayout::kItemHeight +
                       MenuLayout::kDividerHeight + MenuLayout::kItemHeight / 2;
    rig.click(menu.x + menu.width / 2, menu.y + sawOne);
    std::this_thread::sleep_for(kSettle);

    const double rate = rig.capture().rate();
    const std::vector<float> played = rig.capture().record(kListen);
    ASSERT_EQ(corvaneHost({"render", "-o", rig.log("saw.wav"), "--preset", "Saw 1", "--rate",
                           std::to_string(kRate), "--seconds", "1"}),
              0);
    const std::vector<float> rendered = wavSamples(rig.log("saw.wav"));
    ASSERT_GT(harmonic(played, rate, 1), 0.01);
    ASSERT_GT(harmonic(rendered, kRate, 1), 0.01);
    // A saw has every harmonic, each as loud against the first as the
    // module alone plays it.
    for (int number = 2; number <= 8; ++number) {
        const double expected = harmonic(rendered, kRate, number) / harmonic(rendered, kRate, 1);
        EXPECT_GT(expected, 0.05) << "harmonic " << number;
        EXPECT_NEAR(harmonic(played, rate, number) / harmonic(played, rate, 1), expected,
                    0.02 * expected + 0.002)
            << "harmonic " << number;
    }
}

}  // namespace
}  // namespace corvane::jalvtest
