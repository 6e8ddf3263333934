// What the panel writes to the pin after a text beyond single precision left
// infinite positions and levels: the pin must carry 31 pairs that read back
// finite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "panel/wave_editor_panel.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"
#include "wave/wave_text.h"

namespace {

using corvane::HarmonicLevels;
using corvane::WaveEditorPanel;
using corvane::testing::FakeEditorHost;

class RobustnessPanelText : public corvane::testing::ScratchDirectoryTest {};

void expectFinitePairs(const std::string& text) {
    HarmonicLevels back{};
    for (auto& pair : back) {
        pair.position = NAN;
        pair.level = NAN;
    }
    corvane::parseWaveText(back, text);
    for (const auto& pair : back) {
        EXPECT_TRUE(std::isfinite(pair.position)) << text;
        EXPECT_TRUE(std::isfinite(pair.level)) << text;
    }
}

TEST_F(RobustnessPanelText, LevelsBeyondFloatAreWrittenFinite) {
    FakeEditorHost host;
    host.pinText = "(1e39,-1e39)(-1e39,1e39)(3e38,-3e38)(-3.4e37,3.4e37)";
    auto* panel = new WaveEditorPanel(FakeEditorHost::callback(), 1);
    panel->open(true);
    ASSERT_TRUE(std::isinf(corvane::testing::panelState(*panel).levels[0].level));
    ViewRecord view{150, 100, 0};
    host.captured = true;  // a drag in progress
    panel->mouseUp(&view, 0, {0, 0});
    ASSERT_EQ(host.textsSet().size(), 1u);
    expectFinitePairs(host.textsSet().back());
    delete panel;
}

}  // namespace
