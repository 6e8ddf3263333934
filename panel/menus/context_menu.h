// The menu strip's pop-up menus as one step of a press: which menu a click
// opens, and the id that the menu gives back.
#pragma once

#include <cstdint>

#include "module/editor_module_base.h"
#include "panel/panel_state.h"
#include "platform/menu_system.h"

namespace corvane {

// Shows the menu of the strip button under (x, y), built from state, and
// returns the chosen id; menu_id::kDismissed when the click opens no menu or
// nothing was chosen. The panel's host is asked for the menu's owner window
// and the click's screen point.
int32_t showStripMenu(platform::MenuSystem& menus, EditorModuleBase& panel, const ViewRecord& view,
                      int32_t x, int32_t y, const PanelState& state);

}  // namespace corvane
