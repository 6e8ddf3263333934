// The menu strip along the panel's top: a click there finds a window to own
// the pop-up, converts the click to screen coordinates and, on a button,
// tracks that button's menu and returns the chosen id.
#include "panel/menus/context_menu.h"

#include "panel/menus/menu_ids.h"
#include "panel/menus/menu_trees.h"
#include "panel/panel_strips.h"
#include "platform/drawing_surface.h"

namespace corvane {
namespace {

using platform::MenuHandle;
using platform::MenuSystem;
using platform::Point;
using platform::Rect;

// Views outward from the panel's that are asked for a window; a host whose
// chain never yields one gets no menu.
constexpr int kOwnerSearchSteps = 64;

CorvaneWord findOwnerWindow(EditorModuleBase& panel, CorvaneWord panelView) {
    CorvaneWord view = panelView;
    for (int step = 0; step < kOwnerSearchSteps; ++step) {
        view = panel.callHost(kEditorRequestParentView, view);
        const CorvaneWord window = panel.callHost(kEditorRequestWindow, view);
        if (window != 0) {
            return window;
        }
    }
    return 0;
}

}  // namespace

int32_t showStripMenu(MenuSystem& menus, EditorModuleBase& panel, const ViewRecord& view, int32_t x,
                      int32_t y, const PanelState& state) {
    const Point click{x, y};
    if (!platform::pointInRect(Rect{kMenuStripLeft, 0, view.width, kStripHeight}, click)) {
        return menu_id::kDismissed;
    }
    const CorvaneWord owner = findOwnerWindow(panel, view.window);
    // The host rewrites the point in place.
    PanelPoint screen{x, y};
    panel.callHost(kEditorRequestToScreen, view.window, 0, &screen);
    if (owner == 0) {
        return menu_id::kDismissed;
    }

    const auto track = [&](MenuHandle menu) {
        if (menu == nullptr) {
            return menu_id::kDismissed;
        }
        const int32_t chosen = menus.trackPopupMenu(menu, platform::kTrackReturnCommandNoNotify,
                                                    screen.x, screen.y, owner);
        menus.destroyMenu(menu);
        return chosen;
    };
    // The buttons do not overlap; the unconverted click decides.
    if (platform::pointInRect(kWaveButton, click)) {
        return track(buildWaveMenu(menus));
    }
    if (platform::pointInRect(kEditButton, click)) {
        return track(buildEditMenu(menus, state.undoAvailable));
    }
    if (platform::pointInRect(kModeButton, click)) {
        return track(buildModeMenu(menus, state.displayStyle));
    }
    return menu_id::kDismissed;
}

}  // namespace corvane
