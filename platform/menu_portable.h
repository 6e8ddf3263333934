// Pop-up menus of our own for builds without Windows: menu objects with the
// rules of the USER menus, tracked by the host through its CorvaneWindow.
#pragma once

#include "platform/menu_system.h"

namespace corvane::platform {

// Stateless; every menu it makes lives on the heap until its top menu is
// destroyed. The owner handed to trackPopupMenu is the address of a
// CorvaneWindow; a null owner or one without trackMenu dismisses the menu.
class PortableMenus final : public MenuSystem {
  public:
    MenuHandle createPopupMenu() override;
    bool appendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu,
                    const char* text) override;
    int32_t trackPopupMenu(MenuHandle menu, uint32_t flags, int32_t screenX, int32_t screenY,
                           CorvaneWord owner) override;
    bool destroyMenu(MenuHandle menu) override;
};

}  // namespace corvane::platform
