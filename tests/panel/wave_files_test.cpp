// The saved-wave file made at open, and the scratch wave file that carries a
// menu command's wave to the "shape" pin.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "panel/wave_editor_panel.h"
#include "panel/wave_files.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"
#include "support/wave_texts.h"

namespace corvane {
namespace {

using testing::FakeEditorHost;
using testing::parsed;
using testing::streamed;

// The x sequence of the nominal-grid writer with every level at 50.
const char kAllSilentScratch[] =
    "(-4.5,0)(-4.19,0)(-3.89,0)(-3.59,0)(-3.29,0)(-3,0)(-2.7,0)(-2.4,0)(-2.1,0)(-1.8,0)"
    "(-1.5,0)(-1.2,0)(-0.9,0)(-0.6,0)(-0.3,0)(0,0)(0.29,0)(0.59,0)(0.89,0)(1.19,0)(1.49,0)"
    "(1.79,0)(2.09,0)(2.39,0)(2.69,0)(2.99,0)(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)";

void expectSameLevels(const HarmonicLevels& actual, const HarmonicLevels& expected) {
    for (std::size_t i = 0; i < kHarmonicCount; ++i) {
        EXPECT_EQ(actual[i].position, expected[i].position) << "pair " << i;
        EXPECT_EQ(actual[i].level, expected[i].level) << "pair " << i;
    }
}

class PanelWaveFiles : public testing::ScratchDirectoryTest {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        // The default wave with harmonic 1 at 20 and harmonic 2 at 70: the
        // nominal-grid text differs from both the default and the all-silent one.
        parseWaveText(testing::panelState(panel).levels, defaultWaveText);
        testing::panelState(panel).levels[0].level = 20.0f;
        testing::panelState(panel).levels[1].level = 70.0f;
        ownText = streamed(testing::panelState(panel).levels);
        host.calls.clear();
    }

    FakeEditorHost host;
    WaveEditorPanel panel{FakeEditorHost::callback(), 0};
    std::string ownText;
};

TEST_F(PanelWaveFiles, OpenCreatesTheSavedWaveFileOnce) {
    EXPECT_EQ(std::string(savedWaveDefaultLine).size(), 295u);
    std::string expected;
    for (int line = 0; line < 32; ++line) {
        expected += savedWaveDefaultLine + textLineEnd();
    }
    panel.open(true);
    EXPECT_EQ(readBytes("Corvane.qul"), expected);

    WaveEditorPanel second(FakeEditorHost::callback(), 0);
    second.open(true);
    EXPECT_EQ(readBytes("Corvane.qul"), expected);
}

TEST_F(PanelWaveFiles, AnExistingSavedWaveFileIsLeftAlone) {
    for (const std::string content : {"", "not a wave\n"}) {
        writeBytes("Corvane.qul", content);
        panel.open(true);
        EXPECT_EQ(readBytes("Corvane.qul"), content);
    }
}

TEST_F(PanelWaveFiles, PublishWritesTheNominalGridTextAndSendsIt) {
    for (LevelPair& pair : testing::panelState(panel).levels) {
        pair.level = 50.0f;
    }
    panel.publishWave();
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), kAllSilentScratch);
    EXPECT_EQ(std::string(kAllSilentScratch).size(), 247u);
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{kAllSilentScratch});
    expectSameLevels(testing::panelState(panel).levels, parsed(kAllSilentScratch));
    EXPECT_NEAR(testing::panelState(panel).levels[1].position, 8.1f, 1e-5f);
    EXPECT_NEAR(testing::panelState(panel).levels[30].position, 94.9f, 1e-5f);
}

TEST_F(PanelWaveFiles, EachPublishRewritesTheFileFromTheStart) {
    panel.publishWave();
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), ownText);
    for (LevelPair& pair : testing::panelState(panel).levels) {
        pair.level = 50.0f;
    }
    panel.publishWave();
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), kAllSilentScratch);
}

TEST_F(PanelWaveFiles, TheReadBackIsOnlyTheFirstLine) {
    const std::string written = testing::PanelAccess::writeScratchWave(panel);
    writeBytes("CorvaneTemp.qul", written + "\n(1,2)\n");
    EXPECT_TRUE(testing::PanelAccess::reloadScratchWave(panel, written));
}

TEST_F(PanelWaveFiles, TheEchoDuringTheReloadIsParsedAndRepainted) {
    host.echoPinChange = true;
    panel.publishWave();
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{ownText});
    EXPECT_EQ(host.count(kEditorRequestRepaint), 1);
    expectSameLevels(testing::panelState(panel).levels, parsed(ownText));
}

// What the reload step finds in the file never decides the wave: the pin and
// the levels get the text the write step produced.
enum class ScratchFault { none, unwritableDirectory, fileIsADirectory, foreignText };

class PanelScratchFaults : public PanelWaveFiles,
                           public ::testing::WithParamInterface<ScratchFault> {
  protected:
    static bool cannotCreate() {
        std::FILE* probe = std::fopen("CorvaneTemp.qul", "w");
        if (probe == nullptr) {
            return true;
        }
        std::fclose(probe);
        return false;
    }

    // Returns false when this platform and user cannot make the fault.
    bool arrange(ScratchFault fault) {
        namespace fs = std::filesystem;
        // An older wave that a failed write would leave readable.
        writeBytes("CorvaneTemp.qul", "(0,-3)(0,3)");
        switch (fault) {
            case ScratchFault::unwritableDirectory: {
                fs::permissions("CorvaneTemp.qul", fs::perms::owner_read);
                fs::permissions(directory(), fs::perms::owner_read | fs::perms::owner_exec);
                if (cannotCreate()) {
                    return true;
                }
                // Permissions do not bind this user: stand in a directory that
                // no longer exists, where nothing can be created or opened.
                fs::permissions(directory(), fs::perms::owner_all);
                const fs::path gone = directory() / "gone";
                fs::create_directory(gone);
                fs::current_path(gone);
                std::error_code error;
                fs::remove(gone, error);
                if (cannotCreate()) {
                    return true;
                }
                // Under wine, drive Z: shows the Unix root, and /proc takes no
                // new files from anyone.
                fs::current_path(R"(Z:\proc)", error);
                return !error && cannotCreate();
            }
            case ScratchFault::fileIsADirectory:
                fs::remove("CorvaneTemp.qul");
                fs::create_directory("CorvaneTemp.qul");
                return true;
            default:
                return true;
        }
    }
};

TEST_P(PanelScratchFaults, LeaveTheWaveAsTheOwnTextSays) {
    const ScratchFault fault = GetParam();
    if (!arrange(fault)) {
        GTEST_SKIP() << "this platform lets the user write here";
    }
    const std::string written = testing::PanelAccess::writeScratchWave(panel);
    EXPECT_EQ(written, ownText);
    if (fault == ScratchFault::foreignText) {
        // Another panel rewrites the shared file between the two steps.
        writeBytes("CorvaneTemp.qul", kAllSilentScratch);
    }
    const bool readBackMatched = testing::PanelAccess::reloadScratchWave(panel, written);

    EXPECT_EQ(readBackMatched, fault == ScratchFault::none);
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{ownText});
    expectSameLevels(testing::panelState(panel).levels, parsed(ownText));
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[0].level, 20.0f);
    EXPECT_NEAR(testing::panelState(panel).levels[1].level, 69.9f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Faults, PanelScratchFaults,
                         ::testing::Values(ScratchFault::none, ScratchFault::unwritableDirectory,
                                           ScratchFault::fileIsADirectory,
                                           ScratchFault::foreignText));

TEST_F(PanelWaveFiles, AFailedWriteInsidePublishKeepsTheOwnText) {
    std::filesystem::create_directory("CorvaneTemp.qul");
    panel.publishWave();
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{ownText});
    expectSameLevels(testing::panelState(panel).levels, parsed(ownText));
}

}  // namespace
}  // namespace corvane
