// The three menus item by item, as the host's window receives them, and how
// "Undo" and the display styles follow the panel's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_menu_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"

namespace corvane {
namespace {

using testing::kEditButton;
using testing::kModeButton;
using testing::kWaveButton;
using testing::SeenItem;
using testing::SeenMenu;

// Literal values of the Win32 menu flags, so that a changed value in the menus shows up here.
// kString is 0: a plain item has no bits set, and enabled is the absence of kGrayed.
constexpr uint32_t kString = 0x0000;
constexpr uint32_t kGrayed = 0x0001;
constexpr uint32_t kChecked = 0x0008;
constexpr uint32_t kPopup = 0x0010;
constexpr uint32_t kSeparator = 0x0800;

SeenItem item(const char* text, int32_t id, uint32_t flags = kString) {
    return SeenItem{text, id, flags, {}};
}
// Text and id take part in the comparison, so a divider must arrive with an empty text and the id
// 0.
SeenItem divider() {
    return SeenItem{"", 0, kSeparator, {}};
}
// The id stays 0 because an item that opens a submenu has no command of its own. The nested items
// are compared along with it.
SeenItem popup(const char* text, SeenMenu items) {
    return SeenItem{text, 0, kPopup, std::move(items)};
}

SeenMenu expectedWaveMenu() {
    SeenMenu digital;
    for (int n = 1; n <= 10; ++n) {
        // The ids run from 50 for "Digital 1" to 59 for "Digital 10".
        digital.push_back(SeenItem{"Digital " + std::to_string(n), 49 + n, kString, {}});
    }
    return {popup("Digital", digital),   item("Sine", 11),   divider(),          item("Saw 1", 21),
            item("Saw 2", 22),           item("Saw 3", 23),  item("Ramp 1", 31), item("Ramp 2", 32),
            item("Ramp 3", 33),          item("Square", 41), item("Pulse", 42),  divider(),
            item("_none_", 100, kGrayed)};
}

// The state of "Undo" is the one part of this menu that varies, hence the single parameter.
SeenMenu expectedEditMenu(bool undoEnabled) {
    // Ids do not follow the order on screen: "Invert All" is 510 but stands before 505 and 506.
    // Position therefore says nothing about an id.
    return {
        item("Undo", 499, undoEnabled ? kString : kGrayed), divider(),
        popup("Amplitude", {item("LF Roll Off", 601), item("HF Roll Off", 602),
                            item("Gain Expansion", 603), item("Gain Reduction", 604)}),
        popup("Harmonics", {item("Reset All", 500), item("Reset Odd", 501), item("Reset Even", 502),
                            item("Reset Low", 503), item("Reset High", 504), divider(),
                            item("Invert All", 510), item("Invert Odd", 505),
                            item("Invert Even", 506), divider(), item("Reverse", 511)})};
}

class MenuTrees : public testing::ScratchDirectoryTest {
  protected:
    // The base class goes first, so that the scratch directory is in place when the panel opens.
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        rig.panel.open(true);
    }

    // Opens the menu and dismisses it with the answer 0, so looking runs no command and leaves the
    // panel's state for the next step.
    SeenMenu look(PanelPoint button) {
        rig.click(button, 0);
        return rig.lastMenu();
    }

    testing::MenuRig rig;
};

TEST_F(MenuTrees, WaveMenu) {
    EXPECT_EQ(look(kWaveButton), expectedWaveMenu());
}

TEST_F(MenuTrees, UndoIsGrayedUntilTheFirstCommandAboveUndoAndStaysEnabled) {
    EXPECT_EQ(look(kEditButton), expectedEditMenu(false));
    rig.click(kWaveButton, 21);  // a preset is no such command
    EXPECT_EQ(look(kEditButton), expectedEditMenu(false));

    rig.click(kEditButton, 503);
    EXPECT_EQ(look(kEditButton), expectedEditMenu(true));
    // Neither a later preset nor "Undo" itself grays the item again.
    rig.click(kWaveButton, 50);
    rig.click(kEditButton, 499);
    EXPECT_EQ(look(kEditButton), expectedEditMenu(true));
}

TEST_F(MenuTrees, AnyDisplayStyleEnablesUndo) {
    // Style ids start at 700, above 499, so they count as commands that take a snapshot even
    // though they edit no harmonics.
    rig.click(kModeButton, 700);
    EXPECT_EQ(look(kEditButton), expectedEditMenu(true));
}

struct StyleCase {
    int32_t style;
    // The fifth caption as it reads while this style is current. It changes with the state:
    // "Lines/nodes" for style 5, "Lines/Nodes" for the other four, so the two spellings must not
    // be merged.
    const char* lastCaption;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from MenuTrees.
class MenuDisplayStyles : public MenuTrees, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(MenuDisplayStyles, OnlyTheCurrentStyleIsChecked) {
    const StyleCase& row = GetParam();
    // Styles count from 1 and ids from 700, so style 3 is chosen with 702.
    rig.click(kModeButton, 699 + row.style);
    ASSERT_EQ(testing::panelState(rig.panel).displayStyle, row.style);

    const char* captions[] = {"Gradient", "Solid", "Nodes", "Lines", row.lastCaption};
    SeenMenu display;
    for (int32_t style = 1; style <= 5; ++style) {
        // Builds all five items with the check mark on one, so a mark left on an earlier style
        // fails too.
        display.push_back(
            item(captions[style - 1], 699 + style, style == row.style ? kChecked : kString));
    }
    const SeenMenu expected{item("Save wave", 999, kGrayed), divider(), popup("Display", display)};
    EXPECT_EQ(look(kModeButton), expected) << "style " << row.style;
}

INSTANTIATE_TEST_SUITE_P(Table, MenuDisplayStyles,
                         ::testing::Values(StyleCase{1, "Lines/Nodes"}, StyleCase{2, "Lines/Nodes"},
                                           StyleCase{3, "Lines/Nodes"}, StyleCase{4, "Lines/Nodes"},
                                           StyleCase{5, "Lines/nodes"}));

// Ids the menu does not offer, grayed ones and submenu items come back as a
// dismissal: nothing runs.
TEST_F(MenuTrees, IdsThatCannotBeChosenCountAsDismissed) {
    struct Case {
        PanelPoint button;
        int32_t answer;
    };
    // The first three ids are on the menu but grayed, 500 and 11 belong to another menu than the
    // one opened, and 12345 and -1 are in none.
    const Case cases[] = {{kEditButton, 499}, {kWaveButton, 100}, {kModeButton, 999},
                          {kWaveButton, 500}, {kEditButton, 11},  {kModeButton, 12345},
                          {kEditButton, -1}};
    // The rows share one panel. 499 is grayed only while no snapshot exists, so no row may run a
    // command above it.
    for (const Case& row : cases) {
        rig.host.calls.clear();
        rig.window.answer = row.answer;
        const int32_t chosen =
            rig.panel.showContextMenu(rig.menus, rig.view, row.button.x, row.button.y);
        EXPECT_EQ(chosen, 0) << "answer " << row.answer;
        // The dismissal's 0 goes on to runMenuCommand as a real click would pass it, and must be
        // refused there.
        EXPECT_FALSE(rig.panel.runMenuCommand(chosen)) << "answer " << row.answer;
        EXPECT_EQ(testing::panelState(rig.panel).undoAvailable, 0) << "answer " << row.answer;
    }
    // Checked once after all rows, since a file published by one of them would still be there.
    EXPECT_FALSE(exists("CorvaneTemp.qul"));
}

}  // namespace
}  // namespace corvane
