// Pop-up menus of the Windows build: the USER functions themselves.
#pragma once

#include "platform/menu_system.h"

namespace corvane::platform {

// Handles are HMENUs; the owner is the HWND that kEditorRequestWindow answers.
class WindowsMenus final : public MenuSystem {
  public:
    MenuHandle createPopupMenu() override;
    bool appendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu,
                    const char* text) override;
    int32_t trackPopupMenu(MenuHandle menu, uint32_t flags, int32_t screenX, int32_t screenY,
                           CorvaneWord owner) override;
    bool destroyMenu(MenuHandle menu) override;
};

}  // namespace corvane::platform
