// One step of undo: the snapshot that every command above "Undo" takes, and
// what "Undo" brings back after commands, drags, presets and styles.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_menu_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"
#include "support/wave_texts.h"

namespace corvane {
namespace {

using testing::kEditButton;
using testing::kModeButton;
using testing::kWaveButton;

// Also the dividing line for snapshots: 500 and 703 take one, while 21 and 499 itself do not.
constexpr int32_t kUndo = 499;

// What publishing leaves of a set of levels: the grid writer's text read back.
HarmonicLevels published(const HarmonicLevels& levels) {
    // Writing the text loses digits, and the panel keeps the values read back. Levels after a
    // command are therefore compared with published(before), but the snapshot with the exact
    // levels in before.
    return testing::parsed(testing::streamed(levels));
}

class MenuUndo : public testing::ScratchDirectoryTest {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        rig.panel.open(true);
        // Every pair gets its own values, for example 11 and 17 at i = 2, so that levels restored
        // to the wrong pair are noticed.
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            testing::panelState(rig.panel).levels[i] = LevelPair{
                5.0f + 3.0f * static_cast<float>(i), 12.5f + 2.25f * static_cast<float>(i)};
        }
        // Copied after the loop, and the calls are cleared last, so each test starts from known
        // levels and an empty record.
        before = testing::panelState(rig.panel).levels;
        rig.host.calls.clear();
    }

    // Compares the level of each pair and leaves its other member unchecked.
    void expectLevels(const HarmonicLevels& expected, const char* when) {
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            EXPECT_EQ(testing::panelState(rig.panel).levels[i].level, expected[i].level)
                << when << ", pair " << i;
        }
    }

    void expectSnapshotOf(const HarmonicLevels& levels, const char* when) {
        EXPECT_EQ(testing::panelState(rig.panel).undoAvailable, 1) << when;
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            // The snapshot holds one number for each pair, the level, so this is all that "Undo"
            // has to work from.
            EXPECT_EQ(testing::panelState(rig.panel).undoLevels[i], levels[i].level)
                << when << ", pair " << i;
        }
    }

    // Sends a mouse event by way of the dispatcher, which lets a test drag a bar without opening a
    // menu.
    void send(int32_t opcode, int32_t x, int32_t y) {
        EditorHostRecord* record = rig.panel.hostRecord();
        record->dispatcher(record, opcode, x, y, &rig.view, 0.0f);
    }

    testing::MenuRig rig;
    HarmonicLevels before{};
};

TEST_F(MenuUndo, IsNotOfferedBeforeTheFirstCommandAboveIt) {
    // The window answers 499 although the item is grayed, so it counts as dismissed: no level
    // changes and nothing is published.
    rig.click(kEditButton, kUndo);
    EXPECT_EQ(rig.lastMenu().front().flags, 0x0001u);
    EXPECT_EQ(testing::panelState(rig.panel).undoAvailable, 0);
    expectLevels(before, "after the grayed undo");
    EXPECT_TRUE(rig.host.textsSet().empty());
    EXPECT_FALSE(exists("CorvaneTemp.qul"));
}

TEST_F(MenuUndo, BringsBackTheLevelsBeforeTheCommandAsOftenAsAsked) {
    rig.click(kEditButton, 510);
    expectSnapshotOf(before, "after Invert All");
    // Makes sure that the inversion changed something; otherwise the undo below would pass without
    // doing anything.
    EXPECT_NE(testing::panelState(rig.panel).levels[0].level, published(before)[0].level);

    rig.click(kEditButton, kUndo);
    expectLevels(published(before), "after the first undo");
    // "Undo" neither uses up the snapshot nor takes a new one, so a second one gives the same
    // levels and is no redo.
    rig.click(kEditButton, kUndo);
    expectLevels(published(before), "after the second undo");
    expectSnapshotOf(before, "after two undos");
    // The inversion and the two undos publish one text each.
    EXPECT_EQ(rig.host.textsSet().size(), 3u);
}

TEST_F(MenuUndo, DiscardsADragMadeSinceTheCommand) {
    rig.click(kEditButton, 510);
    // Bar 0 spans columns 7 to 12 on a panel of 150 pixels.
    send(kEditorMouseDown, 8, 30);
    send(kEditorMouseUp, 8, 30);
    // Row 30 becomes level 30. Fatal, because without a drag that took effect the undo would have
    // nothing to discard.
    ASSERT_EQ(testing::panelState(rig.panel).levels[0].level, 30.0f);

    rig.click(kEditButton, kUndo);
    expectLevels(published(before), "after the undo");
}

TEST_F(MenuUndo, DiscardsAPresetChosenSinceTheCommand) {
    rig.click(kEditButton, 500);
    rig.click(kWaveButton, 21);
    ASSERT_STREQ(testing::panelState(rig.panel).presetName, "Saw 1");
    // The preset took no snapshot of its own, so the one from before "Reset All" stands and "Undo"
    // goes back past both steps.
    expectSnapshotOf(before, "after the preset");

    rig.click(kEditButton, kUndo);
    expectLevels(published(before), "after the undo");
}

TEST_F(MenuUndo, AfterADisplayStyleChangesNothing) {
    rig.click(kModeButton, 703);
    expectSnapshotOf(before, "after Lines");
    const HarmonicLevels afterStyle = testing::panelState(rig.panel).levels;
    // The style command edits no level, but publishing still replaces the levels by their
    // read-back values.
    expectLevels(published(before), "after Lines");

    rig.click(kEditButton, kUndo);
    // Undo restores the snapshot and publishes it, which ends at the same rounded levels as the
    // style command did.
    expectLevels(afterStyle, "after the undo");
    // The display style is not part of the snapshot: 703 set style 4, and it stays.
    EXPECT_EQ(testing::panelState(rig.panel).displayStyle, 4);
}

TEST_F(MenuUndo, ChoosingTheCurrentStyleStillSnapshotsRepaintsAndPublishes) {
    rig.click(kModeButton, 702);
    // A drag after it, so that the second snapshot shows.
    send(kEditorMouseDown, 8, 30);
    send(kEditorMouseUp, 8, 30);
    const HarmonicLevels dragged = testing::panelState(rig.panel).levels;
    // Removes the file and the calls left by the first click and the drag, so that what is found
    // below comes from the second click.
    std::remove("CorvaneTemp.qul");
    rig.host.calls.clear();

    rig.click(kModeButton, 702);
    EXPECT_EQ(testing::panelState(rig.panel).displayStyle, 3);
    // The snapshot now holds the dragged levels and not those from before the first click, which
    // shows that a new one was taken.
    expectSnapshotOf(dragged, "after Nodes again");
    EXPECT_EQ(rig.host.count(kEditorRequestRepaint), 1);
    std::ostringstream text;
    // The expected text is made from the levels before the second click, since choosing a style
    // again does not edit them.
    streamWaveText(text, dragged);
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), text.str());
    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{text.str()});
}

}  // namespace
}  // namespace corvane
