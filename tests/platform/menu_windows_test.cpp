// The Windows build's real pop-up menus: a shown top-level window owns them,
// TrackPopupMenu runs inside the mouse-down, and a helper thread picks an item
// with the keyboard once the pop-up is on screen. Needs a display (Xvfb under
// wine); without one the tests skip, which fails the run unless
// CORVANE_ALLOW_SKIPS=1.
#ifdef _WIN32

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/popup_windows.h"
#include "panel/menus/preset_waves.h"
#include "support/fake_menu_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"

namespace corvane {
namespace {

using host::OpenPopup;
using host::openPopups;
using host::pressKey;

using Clock = std::chrono::steady_clock;

constexpr auto kPopupTimeout = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr int kMaxKeyPresses = 40;
constexpr UINT kNoSuchItem = static_cast<UINT>(-1);  // GetMenuState's answer
constexpr int kWindowLeft = 120;
constexpr int kWindowTop = 90;

bool hasDisplay() {
    char value[256];
    return GetEnvironmentVariableA("DISPLAY", value, sizeof value) > 0;
}

// Walks a path of item positions through the pop-up and its submenus: moves
// the highlight down to each position, opens submenus with the right arrow
// and chooses the last one with Return. An empty path presses Escape.
class MenuDriver {
  public:
    // beforeChoosing runs on the helper's thread once the first pop-up is up.
    MenuDriver(HWND owner, std::vector<UINT> path, std::function<void()> beforeChoosing = {})
        : owner_(owner),
          path_(std::move(path)),
          beforeChoosing_(std::move(beforeChoosing)),
          thread_([this] { run(); }) {}
    ~MenuDriver() { finish(); }

    // Called once the mouse-down has returned.
    void finish() {
        trackingDone_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    const std::string& failure() const { return failure_; }

  private:
    void run() {
        std::vector<HMENU> seen;
        if (path_.empty()) {
            const OpenPopup popup = waitForPopup(seen);
            if (popup.window != nullptr) {
                pressKey(popup.window, VK_ESCAPE);
            }
        }
        for (std::size_t level = 0; level < path_.size() && failure_.empty(); ++level) {
            const OpenPopup popup = waitForPopup(seen);
            if (popup.window == nullptr) {
                break;
            }
            if (level == 0 && beforeChoosing_) {
                beforeChoosing_();
            }
            seen.push_back(popup.menu);
            if (!highlight(popup, path_[level])) {
                break;
            }
            pressKey(popup.window, level + 1 == path_.size() ? VK_RETURN : VK_RIGHT);
        }
        // Whatever happened, the mouse-down must come back.
        const auto deadline = Clock::now() + kPopupTimeout;
        while (!trackingDone_) {
            if (Clock::now() > deadline) {
                cancelMenus();
            }
            std::this_thread::sleep_for(kPoll);
        }
    }

    OpenPopup waitForPopup(const std::vector<HMENU>& seen) {
        const auto deadline = Clock::now() + kPopupTimeout;
        while (Clock::now() < deadline && !trackingDone_) {
            for (const OpenPopup& popup : openPopups()) {
                bool known = false;
                for (HMENU menu : seen) {
                    known = known || menu == popup.menu;
                }
                if (!known) {
                    return popup;
                }
            }
            std::this_thread::sleep_for(kPoll);
        }
        failure_ =
            "no pop-up menu appeared within 10 s (level " + std::to_string(seen.size()) + ")";
        cancelMenus();
        return OpenPopup{nullptr, nullptr};
    }

    bool highlight(const OpenPopup& popup, UINT position) {
        for (int press = 0; press < kMaxKeyPresses; ++press) {
            const UINT state = GetMenuState(popup.menu, position, MF_BYPOSITION);
            if (state == kNoSuchItem) {
                break;
            }
            if ((state & MF_HILITE) != 0) {
                return true;
            }
            pressKey(popup.window, VK_DOWN);
            std::this_thread::sleep_for(2 * kPoll);
        }
        failure_ = "item " + std::to_string(position) + " never got the highlight";
        cancelMenus();
        return false;
    }

    void cancelMenus() {
        PostMessageA(owner_, WM_CANCELMODE, 0, 0);
        for (const OpenPopup& popup : openPopups()) {
            pressKey(popup.window, VK_ESCAPE);
        }
    }

    HWND owner_;
    std::vector<UINT> path_;
    std::function<void()> beforeChoosing_;
    std::atomic<bool> trackingDone_{false};
    std::string failure_;
    std::thread thread_;
};

// A message the host's window gets while the menu loop runs, on which it
// closes the panel.
constexpr UINT kCloseThePanel = WM_APP + 1;
std::function<void()> closeThePanel;

LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == kCloseThePanel && closeThePanel) {
        closeThePanel();
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

// The panel, counting its destructions.
class CountedPanel : public WaveEditorPanel {
  public:
    explicit CountedPanel(int& destroyed)
        : WaveEditorPanel(testing::FakeEditorHost::callback(), 0), destroyed_(destroyed) {}
    ~CountedPanel() override { ++destroyed_; }

  private:
    int& destroyed_;
};

// One owner window for the whole suite: under wine without a window manager
// hiding or destroying a shown window waits two seconds for the X server.
class RealMenus : public testing::ScratchDirectoryTest {
  protected:
    static void SetUpTestSuite() {
        if (!hasDisplay()) {
            return;
        }
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ownerProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "CorvaneMenuOwnerTest";
        RegisterClassA(&windowClass);
        owner_ = CreateWindowExA(0, windowClass.lpszClassName, "Corvane menus", WS_OVERLAPPEDWINDOW,
                                 kWindowLeft, kWindowTop, 320, 240, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
        if (owner_ != nullptr) {
            ShowWindow(owner_, SW_SHOW);
            UpdateWindow(owner_);
            pumpMessages();
        }
    }

    static void TearDownTestSuite() {
        if (owner_ != nullptr) {
            DestroyWindow(owner_);
            pumpMessages();
            owner_ = nullptr;
        }
    }

    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        if (!hasDisplay()) {
            GTEST_SKIP() << "no display: run under xvfb-run";
        }
        if (owner_ == nullptr) {
            GTEST_SKIP() << "no window can be made: no desktop";
        }
        SetForegroundWindow(owner_);
        pumpMessages();
        rig.menuHost.windowOf = {{testing::kOwnerView, reinterpret_cast<CorvaneWord>(owner_)}};
        rig.menuHost.screenOffset = PanelPoint{kWindowLeft + 10, kWindowTop + 30};
        rig.panel.open(true);
        rig.host.calls.clear();
    }

    static void pumpMessages() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // The whole mouse-down as the host sends it, with a helper choosing.
    void clickAndChoose(PanelPoint button, std::vector<UINT> path) {
        MenuDriver driver(owner_, std::move(path));
        EditorHostRecord* record = rig.panel.hostRecord();
        record->dispatcher(record, kEditorMouseDown, button.x, button.y, &rig.view, 0.0f);
        driver.finish();
        EXPECT_EQ(driver.failure(), "");
        pumpMessages();
    }

    testing::MenuRig rig;
    static HWND owner_;
};

HWND RealMenus::owner_ = nullptr;

TEST_F(RealMenus, EditHarmonicsResetAllSendsTheSilentWave) {
    clickAndChoose(testing::kEditButton, {3, 0});
    const std::string allSilent =
        "(-4.5,0)(-4.19,0)(-3.89,0)(-3.59,0)(-3.29,0)(-3,0)(-2.7,0)(-2.4,0)(-2.1,0)(-1.8,0)"
        "(-1.5,0)(-1.2,0)(-0.9,0)(-0.6,0)(-0.3,0)(0,0)(0.29,0)(0.59,0)(0.89,0)(1.19,0)(1.49,0)"
        "(1.79,0)(2.09,0)(2.39,0)(2.69,0)(2.99,0)(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)";
    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{allSilent});
    EXPECT_EQ(testing::panelState(rig.panel).undoAvailable, 1);
}

TEST_F(RealMenus, WaveDigitalOneSendsThePreset) {
    clickAndChoose(testing::kWaveButton, {0, 0});
    EXPECT_EQ(rig.host.textsSet(),
              std::vector<std::string>{presetWaveText(*findPresetByCommand(50))});
    EXPECT_STREQ(testing::panelState(rig.panel).presetName, "Digital 1");
}

TEST_F(RealMenus, WaveSineSendsTheDefaultWave) {
    clickAndChoose(testing::kWaveButton, {1});
    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{defaultWaveText});
    EXPECT_STREQ(testing::panelState(rig.panel).presetName, "Sine");
}

TEST_F(RealMenus, ModeDisplaySolidChangesTheStyle) {
    clickAndChoose(testing::kModeButton, {2, 1});
    EXPECT_EQ(testing::panelState(rig.panel).displayStyle, 2);
    EXPECT_EQ(rig.host.textsSet().size(), 1u);
}

// The host closes the panel from inside the tracked menu; the item then
// chosen runs no command, and the panel is freed once the mouse-down returns.
TEST_F(RealMenus, AClosedPanelRunsNoCommandAfterItsMenu) {
    int destroyed = 0;
    auto* panel = new CountedPanel(destroyed);
    EditorHostRecord* record = panel->hostRecord();
    record->dispatcher(record, kEditorOpen, 1, 0, nullptr, 0.0f);
    std::filesystem::remove("CorvaneTemp.qul");
    rig.host.calls.clear();
    std::atomic<bool> closed{false};
    std::size_t closedAt = 0;
    closeThePanel = [&] {
        EXPECT_EQ(record->dispatcher(record, kEditorClose, 0, 0, nullptr, 0.0f), 1);
        EXPECT_EQ(destroyed, 0) << "freed inside its own call";
        closedAt = rig.host.calls.size();
        closed = true;
    };
    MenuDriver driver(owner_, {3, 0}, [&] {
        PostMessageA(owner_, kCloseThePanel, 0, 0);
        const auto deadline = Clock::now() + kPopupTimeout;
        while (!closed && Clock::now() < deadline) {
            std::this_thread::sleep_for(kPoll);
        }
    });
    record->dispatcher(record, kEditorMouseDown, testing::kEditButton.x, testing::kEditButton.y,
                       &rig.view, 0.0f);
    driver.finish();
    closeThePanel = nullptr;
    pumpMessages();
    EXPECT_EQ(driver.failure(), "");
    if (!closed) {
        record->dispatcher(record, kEditorClose, 0, 0, nullptr, 0.0f);
    }
    ASSERT_TRUE(closed) << "the menu loop never handed the host's window its message";
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(rig.host.calls.size(), closedAt) << "requests after the close";
    EXPECT_FALSE(exists("CorvaneTemp.qul")) << "the chosen command ran";
}

TEST_F(RealMenus, EscapeDismissesTheMenu) {
    clickAndChoose(testing::kEditButton, {});
    EXPECT_TRUE(rig.host.textsSet().empty());
    EXPECT_EQ(testing::panelState(rig.panel).undoAvailable, 0);
}

}  // namespace
}  // namespace corvane

#endif
