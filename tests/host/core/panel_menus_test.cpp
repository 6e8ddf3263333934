// Working the panel's menus from the host: menu paths resolved against a
// tree, the window record the module tracks its menus through, and (where the
// module shows its menus through that record) the real menus end to end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/menu_window.h"
#include "core/panel_menus.h"
#include "core/patch.h"
#include "panel/menus/preset_waves.h"
#include "support/patch_fixture.h"
#include "support/signal.h"

namespace corvane::host {
namespace {

// The submenu flag follows from the submenu: "Digital" with its two items gets kMenuItemSubmenu
// added, while a plain item keeps its flags as given.
MenuItemCopy item(const char* text, int32_t id, uint32_t flags = 0, MenuCopy submenu = {}) {
    MenuItemCopy entry;
    entry.text = text;
    entry.id = id;
    // Has to look at submenu before the next line moves it away.
    entry.flags = flags | (submenu.empty() ? 0u : kMenuItemSubmenu);
    entry.submenu = std::move(submenu);
    return entry;
}

// Built at the first call and shared by the path cases. "Lines/Nodes" holds the path separator in
// its own text, so a path cannot simply be cut at every slash.
const MenuCopy& sampleMenu() {
    static const MenuCopy menu = {
        item("Digital", 0, 0, {item("Digital 1", 50), item("Digital 2", 51)}),
        item("Sine", 11),
        item("", 0, kMenuItemDivider),
        item("_none_", 100, kMenuItemGrayed),
        item("Display", 0, 0, {item("Gradient", 700, kMenuItemChecked), item("Lines/Nodes", 704)}),
    };
    return menu;
}

struct PathCase {
    const char* path;
    int32_t id;          // when it resolves
    const char* reason;  // a part of the message when it does not; null when it resolves
};

void PrintTo(const PathCase& row, std::ostream* out) {
    *out << row.path;
}

class HostMenuPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(HostMenuPath, ResolvesToTheItemsIdOrSaysWhyNot) {
    const PathCase& row = GetParam();
    // Not 0, which is the right answer for "-": an id left unset would otherwise pass those rows.
    int32_t id = -1;
    std::string error;
    const bool resolved = resolveMenuPath(sampleMenu(), row.path, id, error);
    if (row.reason == nullptr) {
        EXPECT_TRUE(resolved) << error;
        EXPECT_EQ(id, row.id);
    } else {
        EXPECT_FALSE(resolved);
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
}

// A "-" at the end of a path chooses nothing and gives id 0. In "Display/Lines/Nodes" the whole
// rest after Display matches one caption. The slash that ends "Digital/Digital 1/" asks for
// something below an item without a submenu, so it fails as "Sine/Loud" does. The reasons also say
// how far the path was followed, as in "the menu/Digital".
INSTANTIATE_TEST_SUITE_P(
    Paths, HostMenuPath,
    ::testing::Values(PathCase{"Sine", 11, nullptr}, PathCase{"Digital/Digital 2", 51, nullptr},
                      PathCase{"Display/Lines/Nodes", 704, nullptr}, PathCase{"-", 0, nullptr},
                      PathCase{"Digital/-", 0, nullptr},
                      PathCase{"Saw 1", 0, "no item 'Saw 1' in the menu (Digital, Sine, _none_"},
                      PathCase{"Digital/Digital 9", 0, "no item 'Digital 9' in the menu/Digital"},
                      PathCase{"_none_", 0, "'_none_' in the menu is grayed"},
                      PathCase{"Digital", 0, "opens a submenu"},
                      PathCase{"Sine/Loud", 0, "'Sine' in the menu is not a submenu"},
                      PathCase{"Digital/Digital 1/", 0, "'Digital 1' in the menu/Digital is not"}));

// Plays the module's part: the menu is built from plain records, and trackMenu is called through
// the window's handle. The chooser is given the window's copy, and its answer, 50 from the first
// item of the submenu, comes back as the result of the call.
TEST(HostMenuWindow, CopiesTheTrackedMenuAndAnswersWithTheChoice) {
    const CorvaneMenuItem digital[] = {{"Digital 1", 50, 0, nullptr}};
    const CorvaneMenu digitalMenu{1, digital};
    const CorvaneMenuItem top[] = {{"Digital", 0, kMenuItemSubmenu, &digitalMenu},
                                   {"", 0, kMenuItemDivider, nullptr},
                                   {"Undo", 499, kMenuItemGrayed, nullptr}};
    const CorvaneMenu topMenu{3, top};

    MenuWindow window;
    window.setChooser([](const MenuCopy& menu) { return menu[0].submenu[0].id; });
    const auto* record = reinterpret_cast<const CorvaneWindow*>(window.handle());
    EXPECT_EQ(record->trackMenu(record->context, &topMenu, 218, 126), 50);

    ASSERT_EQ(window.tracked().size(), 1u);
    const TrackedMenu& tracked = window.tracked()[0];
    EXPECT_EQ(tracked.screenX, 218);
    EXPECT_EQ(tracked.screenY, 126);
    EXPECT_EQ(describeMenu(tracked.items),
              "Digital\n  Digital 1  (50)\n----\nUndo  (499, grayed)\n");
    EXPECT_FALSE(window.menuMalformed());
}

TEST(HostMenuWindow, TellsWhenTheCopyHadToMendTheMenu) {
    const CorvaneMenuItem noText[] = {{nullptr, 7, 0, nullptr}};
    const CorvaneMenuItem emptySubmenu[] = {{"More", 0, kMenuItemSubmenu, nullptr}};
    // Holds one real item more than the limit, so the count is true to the array and its length is
    // the only thing wrong with the menu.
    const std::vector<CorvaneMenuItem> tooMany(MenuWindow::kMaxItems + 1,
                                               CorvaneMenuItem{"Item", 1, 0, nullptr});
    const struct {
        const char* label;
        CorvaneMenu menu;
    } rows[] = {
        {"an item without text", {1, noText}},
        {"a count below zero", {-1, noText}},
        {"a count without items", {2, nullptr}},
        {"a count past the limit", {MenuWindow::kMaxItems + 1, tooMany.data()}},
        {"a submenu without a record", {1, emptySubmenu}},
    };
    MenuWindow window;
    const auto* record = reinterpret_cast<const CorvaneWindow*>(window.handle());
    for (const auto& row : rows) {
        record->trackMenu(record->context, &row.menu, 0, 0);
        EXPECT_TRUE(window.menuMalformed()) << row.label;
    }
}

#ifndef _WIN32

// Where the module shows its menus through the host's window record.
class HostPanelMenus : public corvane::testing::PatchTest {
  protected:
    EditorSession& editor() { return patch->editor(); }

    // An ASSERT that fails leaves just this function; the test that called it goes on with its
    // next line.
    void choose(const char* path) {
        std::string error;
        ASSERT_TRUE(chooseMenuPath(editor(), path, error)) << path << ": " << error;
    }

    // The item's line in the printout of a button's menu as it is now.
    std::string shownMenu(int button) {
        // Clicks the button anew for each printout, so marks such as grayed and checked are those
        // of this moment. Button 0 is Wave, 1 is Edit and 2 is Mode. A click that shows no menu
        // gives "no menu", in which the searches of the tests find nothing.
        const TrackedMenu* shown = clickMenuButton(editor(), kMenuButtons[button], nullptr);
        return shown != nullptr ? describeMenu(shown->items) : "no menu";
    }

};

TEST_F(HostPanelMenus, ResetAllSilencesTheOscillatorAndEnablesUndo) {
    EXPECT_NE(shownMenu(1).find("Undo  (499, grayed)"), std::string::npos);
    choose("Edit/Harmonics/Reset All");
    EXPECT_NE(shownMenu(1).find("Undo  (499)"), std::string::npos);

    AudioSession& audio = patch->audio();
    const float* output = audio.signal(patch->pins().output);
    const int32_t block = audio.settings().blockSize;
    // Keeps the highest peak of the 100 blocks, so a sound in an early block fails the test even
    // if the later ones are silent.
    double loudest = 0.0;
    for (int i = 0; i < 100; ++i) {
        audio.process(0, block);
        loudest = std::max(loudest, measure::peak(output, static_cast<std::size_t>(block)));
    }
    EXPECT_LT(loudest, 1e-6);
}

// Takes both roads to a preset, a menu path and loadPreset by name. Digital 10 has command 59 and
// Saw 1 command 21; the pin must hold exactly the text made from the preset of that command.
TEST_F(HostPanelMenus, APresetReachesThePinAsTheModuleStoresIt) {
    choose("Wave/Digital/Digital 10");
    EXPECT_EQ(patch->shapeText(), presetWaveText(*findPresetByCommand(59)));
    std::string error;
    ASSERT_TRUE(loadPreset(editor(), "Saw 1", error)) << error;
    EXPECT_EQ(patch->shapeText(), presetWaveText(*findPresetByCommand(21)));
}

TEST_F(HostPanelMenus, TheDisplayStyleMovesTheCheckMark) {
    choose("Mode/Display/Solid");
    EXPECT_NE(shownMenu(2).find("Solid  (701, checked)"), std::string::npos);
    std::string error;
    // Style number 5 is the item with id 704, so the number and the menu path have to lead to the
    // same style.
    ASSERT_TRUE(chooseDisplayStyle(editor(), 5, error)) << error;
    EXPECT_NE(shownMenu(2).find("Lines/nodes  (704, checked)"), std::string::npos);
    choose("Mode/Display/Lines/nodes");  // the caption of the current style
}

TEST_F(HostPanelMenus, AGrayedItemOrADismissalChangesNothing) {
    const std::string before = patch->shapeText();
    std::string error;
    EXPECT_FALSE(chooseMenuPath(editor(), "Edit/Undo", error));
    EXPECT_NE(error.find("'Undo' in Edit is grayed"), std::string::npos) << error;
    EXPECT_FALSE(chooseMenuPath(editor(), "Wave/Saw 9", error));
    EXPECT_NE(error.find("no item 'Saw 9' in Wave"), std::string::npos) << error;
    // Unlike the two refused paths above, a dismissal counts as success. It is also the last menu
    // shown, which makes it the one that tracked().back() gives below.
    choose("Wave/-");
    EXPECT_EQ(patch->shapeText(), before);

    // The menu opens at the click, moved to where the host put the panel.
    const TrackedMenu& shown = editor().menuWindow().tracked().back();
    EXPECT_EQ(shown.answer, 0);
    EXPECT_EQ(shown.screenX, kMenuButtons[0].x + EditorSession::kScreenLeft);
    EXPECT_EQ(shown.screenY, kMenuButtonRow + EditorSession::kScreenTop);
}

#endif

}  // namespace
}  // namespace corvane::host
