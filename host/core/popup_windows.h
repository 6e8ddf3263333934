// The real pop-up menus on screen (Windows): the module tracks its menus
// itself with TrackPopupMenu, so a host that answers them finds their windows
// and presses keys in them as a user would.
#pragma once

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace corvane::host {

// A pop-up menu window and the menu it shows.
struct OpenPopup {
    HWND window = nullptr;
    HMENU menu = nullptr;
};

// The visible pop-up menus of this process, topmost first.
std::vector<OpenPopup> openPopups();

// A key pressed and released in a pop-up.
void pressKey(HWND window, WPARAM key);

}  // namespace corvane::host

#endif
