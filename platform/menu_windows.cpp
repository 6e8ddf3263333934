// CreatePopupMenu, AppendMenuA, TrackPopupMenu and DestroyMenu from user32.
#include "platform/menu_windows.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace corvane::platform {

MenuHandle WindowsMenus::createPopupMenu() {
    return CreatePopupMenu();
}

bool WindowsMenus::appendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu,
                              const char* text) {
    return AppendMenuA(static_cast<HMENU>(menu), flags, idOrSubmenu, text) != 0;
}

int32_t WindowsMenus::trackPopupMenu(MenuHandle menu, uint32_t flags, int32_t screenX,
                                     int32_t screenY, CorvaneWord owner) {
    // With TPM_RETURNCMD the result is the chosen id, 0 when dismissed.
    return TrackPopupMenu(static_cast<HMENU>(menu), flags, screenX, screenY, 0,
                          reinterpret_cast<HWND>(owner), nullptr);
}

bool WindowsMenus::destroyMenu(MenuHandle menu) {
    return DestroyMenu(static_cast<HMENU>(menu)) != 0;
}

}  // namespace corvane::platform
