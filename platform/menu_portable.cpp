// The portable menus: items kept in our own objects, handed to the host as the
// C records of <corvane/portable_surface.h> while it tracks them.
#include "platform/menu_portable.h"

#include <corvane/portable_surface.h>

#include <new>
#include <string>
#include <vector>

namespace corvane::platform {
namespace {

struct PortableMenu;

struct PortableItem {
    std::string text;
    int32_t id;
    uint32_t flags;
    PortableMenu* submenu;  // owned, with kMenuPopup
};

struct PortableMenu {
    std::vector<PortableItem> items;
    // The C view of items that the host reads while it tracks the menu.
    std::vector<CorvaneMenuItem> records;
    CorvaneMenu record{0, nullptr};
};

PortableMenu* menuOf(MenuHandle handle) {
    return static_cast<PortableMenu*>(handle);
}

bool isPopup(uint32_t flags) {
    return (flags & kMenuPopup) != 0;
}

bool isSeparator(uint32_t flags) {
    return (flags & kMenuSeparator) != 0;
}

bool isDisabled(uint32_t flags) {
    return (flags & (kMenuGrayed | kMenuDisabled)) != 0;
}

// Fills the C records of the menu and of every submenu below it.
void buildRecords(PortableMenu& menu) {
    menu.records.clear();
    for (PortableItem& item : menu.items) {
        const CorvaneMenu* submenu = nullptr;
        if (item.submenu != nullptr) {
            buildRecords(*item.submenu);
            submenu = &item.submenu->record;
        }
        menu.records.push_back(CorvaneMenuItem{item.text.c_str(), item.id, item.flags, submenu});
    }
    menu.record.itemCount = static_cast<int32_t>(menu.records.size());
    menu.record.items = menu.records.data();
}

// Whether an enabled command item with this id can be reached through
// enabled submenus.
bool offers(const PortableMenu& menu, int32_t id) {
    for (const PortableItem& item : menu.items) {
        if (isDisabled(item.flags) || isSeparator(item.flags)) {
            continue;
        }
        if (isPopup(item.flags)) {
            if (item.submenu != nullptr && offers(*item.submenu, id)) {
                return true;
            }
        } else if (item.id == id) {
            return true;
        }
    }
    return false;
}

void destroyTree(PortableMenu* menu) {
    for (PortableItem& item : menu->items) {
        if (item.submenu != nullptr) {
            destroyTree(item.submenu);
        }
    }
    delete menu;
}

}  // namespace

MenuHandle PortableMenus::createPopupMenu() {
    return new (std::nothrow) PortableMenu();
}

bool PortableMenus::appendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu,
                               const char* text) {
    if (menu == nullptr) {
        return false;
    }
    PortableItem item{std::string(), 0, flags, nullptr};
    if (isPopup(flags)) {
        item.submenu = menuOf(reinterpret_cast<MenuHandle>(idOrSubmenu));
        if (item.submenu == nullptr || item.submenu == menu) {
            return false;
        }
    } else if (!isSeparator(flags)) {
        item.id = static_cast<int32_t>(idOrSubmenu);
    }
    try {
        if (text != nullptr && !isSeparator(flags)) {
            item.text = text;
        }
        menuOf(menu)->items.push_back(std::move(item));
    } catch (...) {
        return false;  // out of memory: the item is not added
    }
    return true;
}

int32_t PortableMenus::trackPopupMenu(MenuHandle menu, uint32_t, int32_t screenX, int32_t screenY,
                                      CorvaneWord owner) {
    const auto* window = reinterpret_cast<const CorvaneWindow*>(owner);
    if (menu == nullptr || window == nullptr || window->trackMenu == nullptr) {
        return 0;
    }
    PortableMenu& top = *menuOf(menu);
    try {
        buildRecords(top);
    } catch (...) {
        return 0;
    }
    const int32_t chosen = window->trackMenu(window->context, &top.record, screenX, screenY);
    return chosen != 0 && offers(top, chosen) ? chosen : 0;
}

bool PortableMenus::destroyMenu(MenuHandle menu) {
    if (menu == nullptr) {
        return false;
    }
    destroyTree(menuOf(menu));
    return true;
}

}  // namespace corvane::platform
