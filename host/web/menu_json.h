// A copied menu as JSON, for the page that shows it as HTML.
#pragma once

#include <string>

#include "core/menu_window.h"

namespace corvane::host {

// {"x":X,"y":Y,"items":[...]}: each item has "text", "id", "grayed",
// "checked", "divider", and "items" when it opens a submenu.
std::string menuJson(const MenuCopy& menu, int32_t x, int32_t y);

}  // namespace corvane::host
