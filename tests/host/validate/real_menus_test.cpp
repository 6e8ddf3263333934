// The validator's answers to the Windows build's real pop-up menus: every
// press on a menu button opens a menu the chooser thread answers, so the
// press returns, and a chosen item reaches the pin as the module's wave text.
// Needs a display (Xvfb under wine); without one the test skips, which fails
// the run unless CORVANE_ALLOW_SKIPS=1.
#ifdef _WIN32

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>

#include "core/module_library.h"
#include "support/fake_menu_host.h"
#include "support/scratch_directory.h"
#include "validate/editor_rig.h"
#include "validate/random.h"

namespace {

using corvane::host::ModuleLibrary;
using corvane::validate::EditorRig;
using corvane::validate::MenuTally;
using corvane::validate::Random;

constexpr int kRounds = 30;
constexpr uint64_t kSeed = 7;  // a seed whose choices include every kind of answer

class ValidatorRealMenus : public corvane::testing::ScratchDirectoryTest {};

TEST_F(ValidatorRealMenus, EveryMenuIsAnsweredAndChosenItemsSetTheWave) {
    char display[256];
    if (GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0) {
        GTEST_SKIP() << "no display: run under xvfb-run";
    }
    std::string error;
    const std::unique_ptr<ModuleLibrary> library = ModuleLibrary::open(CORVANE_MODULE_PATH, error);
    ASSERT_NE(library, nullptr) << error;
    Random random(kSeed);
    EditorRig rig(library->entryPoints().makeModule, random);
    ASSERT_TRUE(rig.made()) << rig.problem();
    ASSERT_TRUE(rig.answerRealMenus(error)) << error;
    rig.open();

    const PanelPoint buttons[] = {corvane::testing::kWaveButton, corvane::testing::kEditButton,
                                  corvane::testing::kModeButton};
    int wavesFromEditor = 0;  // chosen items that changed the pin's text
    for (int round = 0; round < kRounds; ++round) {
        const PanelPoint button = buttons[round % 3];
        const int64_t chosenBefore = rig.menus.chosen;
        const std::string textBefore = rig.pinText();
        rig.mouse(kEditorMouseDown, button.x, button.y, 0);
        rig.mouse(kEditorMouseUp, button.x, button.y, 0);
        ASSERT_EQ(rig.problem(), "") << "round " << round;
        ASSERT_EQ(rig.menus.shown, round + 1) << "no menu, or more than one, in round " << round;
        if (rig.menus.chosen > chosenBefore && rig.textFromEditor() &&
            rig.pinText() != textBefore) {
            ++wavesFromEditor;
            std::string why;
            EXPECT_TRUE(corvane::validate::isFiniteWaveText(rig.pinText(), why))
                << why << " in round " << round;
        }
    }
    const MenuTally& menus = rig.menus;
    EXPECT_EQ(menus.chosen + menus.dismissed + menus.clickedOutside, menus.shown);
    EXPECT_GT(menus.dismissed, 0);
    EXPECT_GT(menus.clickedOutside, 0);
    EXPECT_GT(wavesFromEditor, 0);
    EXPECT_EQ(menus.grayed + menus.foreign, 0) << "ids the real menus cannot answer";
    EXPECT_EQ(rig.close(), 1);
}

}  // namespace

#endif
