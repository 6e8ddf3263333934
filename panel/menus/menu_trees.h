// The three pop-up menus behind the "Wave", "Edit" and "Mode" buttons, built
// fresh for every click from the panel state of that moment.
#pragma once

#include <cstdint>

#include "platform/menu_system.h"

namespace corvane {

// Each returns the top menu, null when it cannot be made; the caller
// destroys it, which frees its submenus.
platform::MenuHandle buildWaveMenu(platform::MenuSystem& menus);
// "Undo" is enabled only while undoAvailable is non-zero.
platform::MenuHandle buildEditMenu(platform::MenuSystem& menus, int32_t undoAvailable);
// The current style (1 to 5) carries the check mark.
platform::MenuHandle buildModeMenu(platform::MenuSystem& menus, int32_t displayStyle);

}  // namespace corvane
