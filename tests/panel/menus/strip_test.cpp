// Clicks on the menu strip: which clicks ask the host for an owner window and
// a screen point, which open a menu, and where the chosen id ends up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_menu_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"

namespace corvane {
namespace {

using testing::MenuRig;

// The last four values assume a click that the strip accepts. With nothing the host is still asked
// for an owner and a screen point, though no menu follows; with outsideStrip the host gets no
// request at all.
enum class Opens { outsideStrip, nothing, wave, edit, mode };

struct ClickCase {
    int32_t x;
    int32_t y;
    Opens opens;
};

// Appended to the failure messages, because the checks are shared by all rows of the table.
std::string describe(const ClickCase& row) {
    return "click at (" + std::to_string(row.x) + ", " + std::to_string(row.y) + ")";
}

// Each menu's first item tells them apart; each gets an id it offers.
struct MenuSign {
    const char* firstText;
    // The id that the fake window answers with. It must be on offer in that menu, since an id from
    // another menu comes back as 0. For rows that open no menu it is 0.
    int32_t answer;
};

MenuSign signOf(Opens opens) {
    switch (opens) {
        case Opens::wave:
            return {"Digital", 21};
        case Opens::edit:
            return {"Undo", 500};
        case Opens::mode:
            return {"Save wave", 702};
        // Covers outsideStrip and nothing, whose rows return from the test before the sign is
        // compared.
        default:
            return {"", 0};
    }
}

class MenuStripClicks : public ::testing::TestWithParam<ClickCase> {
  protected:
    MenuRig rig;
};

TEST_P(MenuStripClicks, AskTheHostAndOpenTheButtonsMenu) {
    const ClickCase& row = GetParam();
    const MenuSign sign = signOf(row.opens);
    // Rows without a menu get the nonzero answer 21, so that their result of 0 cannot come from an
    // answer that is itself 0.
    rig.window.answer = sign.answer != 0 ? sign.answer : 21;
    // Drops whatever was recorded while the rig was set up, so that index 0 below is the first
    // request of this click.
    rig.host.calls.clear();

    const int32_t chosen = rig.panel.showContextMenu(rig.menus, rig.view, row.x, row.y);

    // The strip's bounds are checked before anything is asked of the host, hence the empty call
    // list.
    if (row.opens == Opens::outsideStrip) {
        EXPECT_TRUE(rig.host.calls.empty()) << describe(row);
        EXPECT_TRUE(rig.window.menus.empty()) << describe(row);
        EXPECT_EQ(chosen, 0) << describe(row);
        return;
    }
    // Owner search outward from the panel's view, then the screen point.
    const std::vector<int32_t> expected{kEditorRequestParentView, kEditorRequestWindow,
                                        kEditorRequestParentView, kEditorRequestWindow,
                                        kEditorRequestToScreen};
    // Has to be fatal, as the lines below index the five calls directly.
    ASSERT_EQ(rig.host.requests(), expected) << describe(row);
    EXPECT_EQ(rig.host.calls[0].a, testing::kPanelView);
    EXPECT_EQ(rig.host.calls[1].a, testing::kFrameView);
    EXPECT_EQ(rig.host.calls[2].a, testing::kFrameView);
    EXPECT_EQ(rig.host.calls[3].a, testing::kOwnerView);
    // The conversion starts from the panel's own view, not from the owner view that the search
    // ended on, because the click is in the panel's coordinates.
    EXPECT_EQ(rig.host.calls[4].a, testing::kPanelView);
    ASSERT_EQ(rig.menuHost.pointsToConvert.size(), 1u);
    EXPECT_EQ(rig.menuHost.pointsToConvert[0].x, row.x);
    EXPECT_EQ(rig.menuHost.pointsToConvert[0].y, row.y);

    // A gap between the buttons, such as x = 37, is noticed after the host's five requests, so
    // those checks have passed already and just the menu is missing.
    if (row.opens == Opens::nothing) {
        EXPECT_TRUE(rig.window.menus.empty()) << describe(row);
        EXPECT_EQ(chosen, 0) << describe(row);
        return;
    }
    // Fatal again, because lastMenu() and the entries at index 0 need a menu to have been
    // received.
    ASSERT_EQ(rig.window.menus.size(), 1u) << describe(row);
    EXPECT_EQ(rig.lastMenu().front().text, sign.firstText) << describe(row);
    EXPECT_EQ(rig.window.hostCallsBefore[0], expected.size())
        << "tracked after the screen-point request";
    // The menu appears at the converted point. The fake host converts by adding screenOffset, so
    // the sum also shows that the offset is applied once.
    EXPECT_EQ(rig.window.points[0].x, row.x + rig.menuHost.screenOffset.x);
    EXPECT_EQ(rig.window.points[0].y, row.y + rig.menuHost.screenOffset.y);
    EXPECT_EQ(chosen, sign.answer) << describe(row);
}

// The rows sit on both sides of each edge. Clicks are accepted from x = 1 to 149 and y = 0 to 11.
// Wave is hit at 1 and 36, edit at 38 and 74, mode at 76 and 111; 37, 75 and 112 hit no button.
// Moving a button means moving its pair of edge rows.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuStripClicks,
    ::testing::Values(ClickCase{0, 0, Opens::outsideStrip}, ClickCase{0, 11, Opens::outsideStrip},
                      ClickCase{-1, 5, Opens::outsideStrip}, ClickCase{5, -1, Opens::outsideStrip},
                      ClickCase{1, 12, Opens::outsideStrip}, ClickCase{36, 12, Opens::outsideStrip},
                      ClickCase{38, 12, Opens::outsideStrip},
                      ClickCase{111, 12, Opens::outsideStrip},
                      ClickCase{150, 5, Opens::outsideStrip}, ClickCase{1, 0, Opens::wave},
                      ClickCase{36, 11, Opens::wave}, ClickCase{37, 5, Opens::nothing},
                      ClickCase{38, 0, Opens::edit}, ClickCase{74, 11, Opens::edit},
                      ClickCase{75, 5, Opens::nothing}, ClickCase{76, 5, Opens::mode},
                      ClickCase{111, 5, Opens::mode}, ClickCase{112, 5, Opens::nothing},
                      ClickCase{149, 11, Opens::nothing}));

// A chain of views v1, v2, ... outward from the panel's, with a window only at
// one depth (0: none at all).
class OwnerSearch : public ::testing::TestWithParam<int> {
  protected:
    // Depth 0 is the panel's view itself. The step of 0x10 gives each depth its own value, so
    // depth 3 is kPanelView + 0x30.
    static CorvaneWord viewAt(int depth) { return testing::kPanelView + 0x10 * depth; }

    MenuRig rig;
};

TEST_P(OwnerSearch, StopsAtTheFirstWindowWithinSixtyFourSteps) {
    const int ownerDepth = GetParam();
    constexpr int kBound = 64;
    // The rig comes with a short chain of its own, whose window would otherwise end the search
    // early.
    rig.menuHost.outerView.clear();
    rig.menuHost.windowOf.clear();
    // The chain has 128 links, twice the bound, so a search that finds nothing stops because of
    // the bound and not because the views run out.
    for (int depth = 0; depth < 2 * kBound; ++depth) {
        rig.menuHost.outerView[viewAt(depth)] = viewAt(depth + 1);
    }
    if (ownerDepth > 0) {
        rig.menuHost.windowOf[viewAt(ownerDepth)] = rig.window.handle();
    }
    // The panel's own view has a window too, but it is never asked for one.
    rig.menuHost.windowOf[viewAt(0)] = rig.window.handle();
    // The Edit menu offers 500, so a result of 0 below means that no menu was shown.
    rig.window.answer = 500;
    rig.host.calls.clear();

    const int32_t chosen = rig.panel.showContextMenu(rig.menus, rig.view, testing::kEditButton.x,
                                                     testing::kEditButton.y);

    // The bound is inclusive: a window at depth 64 is found, one at 65 is not.
    const bool found = ownerDepth > 0 && ownerDepth <= kBound;
    const int steps = found ? ownerDepth : kBound;
    // Two requests a step plus the conversion: depth 2 gives 5 calls, while depths 65 and 0 both
    // give 2 * 64 + 1 = 129. Fatal, since the loop indexes up to this size.
    ASSERT_EQ(rig.host.calls.size(), static_cast<std::size_t>(2 * steps + 1));
    for (int step = 0; step < steps; ++step) {
        EXPECT_EQ(rig.host.calls[2 * step].request, kEditorRequestParentView);
        EXPECT_EQ(rig.host.calls[2 * step].a, viewAt(step));
        EXPECT_EQ(rig.host.calls[2 * step + 1].request, kEditorRequestWindow);
        // The window request goes to the view that the parent request just returned, which is why
        // its depth is one greater.
        EXPECT_EQ(rig.host.calls[2 * step + 1].a, viewAt(step + 1));
    }
    // The screen point is requested even when no owner was found; it is the menu that is dropped.
    EXPECT_EQ(rig.host.calls.back().request, kEditorRequestToScreen);
    EXPECT_EQ(rig.window.menus.size(), found ? 1u : 0u);
    EXPECT_EQ(chosen, found ? 500 : 0);
}

// The nearest window, one step further, the last depth within the bound, the first beyond it, and
// a chain without a window.
INSTANTIATE_TEST_SUITE_P(Depths, OwnerSearch, ::testing::Values(1, 2, 64, 65, 0));

TEST(MenuStrip, DismissingGivesZeroAndAnIdThatChangesNothingIsGiven) {
    MenuRig rig;
    // An answer of 0 stands for a menu closed without a choice. The menu must still have been
    // shown, which the count of 1 checks.
    rig.window.answer = 0;
    const int32_t chosen = rig.panel.showContextMenu(rig.menus, rig.view, testing::kModeButton.x,
                                                     testing::kModeButton.y);
    EXPECT_EQ(rig.window.menus.size(), 1u);
    EXPECT_EQ(chosen, 0);

    rig.window.answer = 700;  // the style that is already current
    EXPECT_EQ(rig.panel.showContextMenu(rig.menus, rig.view, testing::kModeButton.x,
                                        testing::kModeButton.y),
              700);
}

// Forwards to the portable menus and writes down the tracking and the
// destruction of each menu.
class SpyMenus : public platform::MenuSystem {
  public:
    // Submenus are made through this call too, so created counts them along with the top menu.
    platform::MenuHandle createPopupMenu() override {
        created.push_back(inner.createPopupMenu());
        return created.back();
    }
    bool appendMenu(platform::MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu,
                    const char* text) override {
        return inner.appendMenu(menu, flags, idOrSubmenu, text);
    }
    // Writes the arguments down before forwarding, and passes the inner result on unchanged so
    // that the panel still receives the chosen id.
    int32_t trackPopupMenu(platform::MenuHandle menu, uint32_t flags, int32_t x, int32_t y,
                           CorvaneWord owner) override {
        tracked.push_back(menu);
        trackFlags.push_back(flags);
        owners.push_back(owner);
        return inner.trackPopupMenu(menu, flags, x, y, owner);
    }
    // Notes the handle whatever the inner call returns, so a second destruction of the same menu
    // would show as well.
    bool destroyMenu(platform::MenuHandle menu) override {
        destroyed.push_back(menu);
        return inner.destroyMenu(menu);
    }

    platform::PortableMenus inner;
    std::vector<platform::MenuHandle> created;
    std::vector<platform::MenuHandle> tracked;
    std::vector<uint32_t> trackFlags;
    std::vector<CorvaneWord> owners;
    std::vector<platform::MenuHandle> destroyed;
};

TEST(MenuStrip, TracksTheTopMenuForTheCommandAndDestroysOnlyIt) {
    // Counts by button: wave has the Digital submenu, edit has Amplitude and Harmonics, mode has
    // Display. Adding a submenu raises the count here.
    const struct {
        PanelPoint button;
        std::size_t menusMade;  // the top menu and its submenus
    } cases[] = {{testing::kWaveButton, 2}, {testing::kEditButton, 3}, {testing::kModeButton, 2}};
    for (const auto& row : cases) {
        // A fresh rig and spy for each button, so that the lists start empty and index 0 belongs
        // to this row.
        MenuRig rig;
        SpyMenus spy;
        rig.panel.showContextMenu(spy, rig.view, row.button.x, row.button.y);
        ASSERT_EQ(spy.created.size(), row.menusMade);
        ASSERT_EQ(spy.tracked.size(), 1u);
        // The flags are compared as a whole, so one bit more or less fails.
        EXPECT_EQ(spy.trackFlags[0], 0x0180u);
        EXPECT_EQ(spy.owners[0], rig.window.handle());
        // The one destroyed handle must be the tracked one. Under the Win32 rules that this
        // interface mirrors, destroying a menu takes its submenus along, so destroying those
        // separately would be a second destruction.
        EXPECT_EQ(spy.destroyed, std::vector<platform::MenuHandle>{spy.tracked[0]});
    }
}

#ifndef _WIN32
// The whole mouse-down as the host sends it, with this build's own menus: the
// host's window record answers "Reset All" from the Edit menu.
class MenuMouseDown : public testing::ScratchDirectoryTest {};

TEST_F(MenuMouseDown, RunsTheChosenCommandAndPublishesIt) {
    MenuRig rig;
    rig.window.answer = 500;
    EditorHostRecord* record = rig.panel.hostRecord();
    // Goes through the host record, unlike the tests above: showContextMenu only returns the id,
    // while the mouse-down also runs it.
    record->dispatcher(record, kEditorMouseDown, testing::kEditButton.x, testing::kEditButton.y,
                       &rig.view, 0.0f);

    // One pair for each of 31 positions about 0.3 apart, with 0 as the second number. The uneven
    // digits, such as 0.29 beside -0.3, belong to the expected text; rounding them would break the
    // comparison.
    const std::string allSilent =
        "(-4.5,0)(-4.19,0)(-3.89,0)(-3.59,0)(-3.29,0)(-3,0)(-2.7,0)(-2.4,0)(-2.1,0)(-1.8,0)"
        "(-1.5,0)(-1.2,0)(-0.9,0)(-0.6,0)(-0.3,0)(0,0)(0.29,0)(0.59,0)(0.89,0)(1.19,0)(1.49,0)"
        "(1.79,0)(2.09,0)(2.39,0)(2.69,0)(2.99,0)(3.29,0)(3.59,0)(3.89,0)(4.19,0)(4.49,0)";
    ASSERT_EQ(rig.window.menus.size(), 1u);
    // Comparing with a list of one text also shows that the command publishes once.
    EXPECT_EQ(rig.host.textsSet(), std::vector<std::string>{allSilent});
    EXPECT_EQ(readBytes("CorvaneTemp.qul"), allSilent);
    // 500 lies above the id of "Undo", 499, so this command takes a snapshot.
    EXPECT_EQ(testing::panelState(rig.panel).undoAvailable, 1);
}
#endif

}  // namespace
}  // namespace corvane
