// The panel's construction, open and pin synchronisation with the "shape" pin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panel/wave_editor_panel.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"

namespace corvane {
namespace {

using testing::FakeEditorHost;

// Fixture for the panel's start and its traffic with the host. FakeEditorHost::callback() takes no
// host as an argument, yet the panel's requests land in the member host, so a test makes its panel
// inside the test body, where host already exists and outlives it.
class PanelLifecycle : public testing::ScratchDirectoryTest {
  protected:
    // Dirt in every member that open must set, so the test sees it set.
    static void scribble(WaveEditorPanel& panel) {
        // The values differ from what open has to leave (0, 1, 6 and "Sine"), so a member that
        // open skipped would show.
        testing::panelState(panel).undoAvailable = 1;
        testing::panelState(panel).displayStyle = 4;
        testing::panelState(panel).barWidth = 1.0f;
        // strcpy does not check the size: presetName must hold these ten characters and the
        // terminator.
        std::strcpy(testing::panelState(panel).presetName, "Digital 10");
    }
    // Compares exactly. Blank means position 0 and level 0, which is not silence: silence is level
    // 50, the level of y = 0.
    static bool allZero(const HarmonicLevels& levels) {
        for (const LevelPair& pair : levels) {
            if (pair.position != 0.0f || pair.level != 0.0f) {
                return false;
            }
        }
        return true;
    }
    // Goes through the dispatcher in the panel's record, as a host would, rather than calling the
    // panel's methods directly.
    static CorvaneWord send(WaveEditorPanel& panel, int32_t opcode, CorvaneWord a = 0) {
        EditorHostRecord* record = panel.hostRecord();
        return record->dispatcher(record, opcode, a, 0, nullptr, 0.0f);
    }

    FakeEditorHost host;
};

TEST_F(PanelLifecycle, ConstructionAsksForTheSizeAndStartsBlank) {
    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    // Fatal on a wrong count, because the lines below index both calls.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].request, kEditorRequestSize);
    EXPECT_EQ(host.calls[0].a, 150);
    EXPECT_EQ(host.calls[0].b, 100);
    EXPECT_EQ(host.calls[1].request, kEditorRequestFour);
    EXPECT_EQ(host.calls[1].a, 1);
    EXPECT_EQ(host.calls[1].b, 0);
    EXPECT_TRUE(allZero(testing::panelState(panel).levels));
    // Bars are numbered from 0, so "no bar" has to be -1.
    EXPECT_EQ(testing::panelState(panel).dragBar, -1);
    EXPECT_EQ(testing::panelState(panel).publishing, 0);
}

TEST_F(PanelLifecycle, OpenOnAnEmptyPinWritesTheDefaultAndWaitsForTheEcho) {
    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    scribble(panel);
    // Drops the two calls made by the constructor; otherwise calls[1] below would not be the text
    // sent by open.
    host.calls.clear();
    EXPECT_EQ(send(panel, kEditorOpen, 1), 0);

    EXPECT_EQ(testing::panelState(panel).undoAvailable, 0);
    EXPECT_EQ(testing::panelState(panel).displayStyle, 1);
    EXPECT_EQ(testing::panelState(panel).barWidth, 6.0f);
    EXPECT_STREQ(testing::panelState(panel).presetName, "Sine");
    // The order matters: the panel reads the pin first and writes the default after finding it
    // empty.
    const std::vector<int32_t> expected{kEditorRequestGetPinText, kEditorRequestSetPinText};
    EXPECT_EQ(host.requests(), expected);
    EXPECT_EQ(host.calls[1].a, 0);
    EXPECT_EQ(host.calls[1].text, defaultWaveText);
    EXPECT_TRUE(allZero(testing::panelState(panel).levels))
        << "the default is parsed only when the host echoes it";
}

TEST_F(PanelLifecycle, OpenOnANullPinAnswerCountsAsEmpty) {
    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    host.pinTextIsNull = true;
    host.echoPinChange = true;  // the host reports the new text back at once
    panel.open(false);
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{defaultWaveText});
    // The first pair of the default has y = 2.5, so its level is (5 - 2.5) * 10 = 25; the last has
    // y = 0, which gives 50.
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[0].level, 25.0f);
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[30].level, 50.0f);
    EXPECT_EQ(host.count(kEditorRequestRepaint), 1);
}

TEST_F(PanelLifecycle, OpenOnATextParsesItAndAsksForOneRepaint) {
    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    host.pinText = "(1,2)(3,-4)";
    panel.open(true);
    // Position is (x + 5) * 10 and level is (5 - y) * 10: (1,2) gives 60 and 30, (3,-4) gives 80
    // and 90.
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[0].position, 60.0f);
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[0].level, 30.0f);
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[1].position, 80.0f);
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[1].level, 90.0f);
    EXPECT_EQ(testing::panelState(panel).levels[2].level, 0.0f)
        << "pairs the text lacks keep their values";
    EXPECT_EQ(host.count(kEditorRequestRepaint), 1);
    EXPECT_EQ(host.count(kEditorRequestSetPinText), 0);
}

TEST_F(PanelLifecycle, EveryPinChangeRereadsPinZero) {
    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    int round = 0;
    // Whichever pin the host names, even -1, the panel must ask for pin 0.
    for (CorvaneWord named : {0, 1, 4, -1}) {
        host.calls.clear();
        // A new y each round, 1 to 4, expects levels 40, 30, 20 and 10, so a level left from the
        // round before cannot pass.
        host.pinText = "(0," + std::to_string(++round) + ")";
        EXPECT_EQ(send(panel, kEditorPinChanged, named), 0);
        ASSERT_EQ(host.count(kEditorRequestGetPinText), 1) << "pin " << named;
        EXPECT_EQ(host.calls[0].a, 0) << "pin " << named;
        EXPECT_FLOAT_EQ(testing::panelState(panel).levels[0].level, 50.0f - 10.0f * round)
            << "pin " << named;
        EXPECT_EQ(host.count(kEditorRequestRepaint), 1) << "pin " << named;
    }
}

TEST_F(PanelLifecycle, AnEchoOfTheOwnTextIsNotParsedBack) {
    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    testing::panelState(panel).levels[3].level = 12.5f;
    host.calls.clear();
    host.echoPinChange = true;
    // Marks a publish as under way. The pin is still read when the echo comes, but its text is
    // neither parsed nor repainted.
    testing::panelState(panel).publishing = 1;
    // Four pairs, so that a parse would reach index 3 and turn 12.5 into 30.
    testing::PanelAccess::writeShapeText(panel, "(1,2)(1,2)(1,2)(1,2)");
    EXPECT_EQ(testing::panelState(panel).levels[0].level, 0.0f);
    EXPECT_EQ(testing::panelState(panel).levels[3].level, 12.5f);
    EXPECT_EQ(host.count(kEditorRequestGetPinText), 1) << "the echo did arrive";
    EXPECT_EQ(host.count(kEditorRequestRepaint), 0);
}

TEST_F(PanelLifecycle, TakingAPinTextTouchesNothingButLevels) {
    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    // Open comes before the values below are set, since it resets the name, the style and the undo
    // flag itself.
    panel.open(true);
    std::strcpy(testing::panelState(panel).presetName, "Pulse");
    testing::panelState(panel).displayStyle = 3;
    testing::panelState(panel).undoAvailable = 1;
    testing::panelState(panel).undoLevels[7] = 33.0f;
    testing::panelState(panel).dragBar = 5;
    host.pinText = "(0,1)";
    send(panel, kEditorPinChanged);
    EXPECT_STREQ(testing::panelState(panel).presetName, "Pulse");
    EXPECT_EQ(testing::panelState(panel).displayStyle, 3);
    EXPECT_EQ(testing::panelState(panel).undoAvailable, 1);
    EXPECT_EQ(testing::panelState(panel).undoLevels[7], 33.0f);
    EXPECT_EQ(testing::panelState(panel).dragBar, 5);
    // (5 - 1) * 10 = 40 shows that the new text was taken, so the checks above are not passing on
    // an ignored message.
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[0].level, 40.0f);
}

}  // namespace
}  // namespace corvane
