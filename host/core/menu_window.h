// The host's window record for builds without Windows: the module hands it
// the pop-up menus it tracks, and the host answers with the chosen id.
#pragma once

#include <corvane/host_callback.h>
#include <corvane/portable_surface.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::host {

// Item flags as the module sets them.
constexpr uint32_t kMenuItemGrayed = 0x0001;
constexpr uint32_t kMenuItemChecked = 0x0008;
constexpr uint32_t kMenuItemSubmenu = 0x0010;
constexpr uint32_t kMenuItemDivider = 0x0800;

// A menu as the host copied it out of the module's records.
struct MenuItemCopy {
    std::string text;
    int32_t id = 0;
    uint32_t flags = 0;
    std::vector<MenuItemCopy> submenu;

    bool grayed() const { return (flags & kMenuItemGrayed) != 0; }
    bool checked() const { return (flags & kMenuItemChecked) != 0; }
    bool opensSubmenu() const { return (flags & kMenuItemSubmenu) != 0; }
    bool divider() const { return (flags & kMenuItemDivider) != 0; }
};
using MenuCopy = std::vector<MenuItemCopy>;

struct TrackedMenu {
    MenuCopy items;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t answer = 0;  // the id the host chose, 0 for dismissed
};

class MenuWindow {
  public:
    // Deeper or longer menus than these are cut off in the copy.
    static constexpr int kMaxDepth = 8;
    static constexpr int32_t kMaxItems = 256;

    // Picks the id to answer for a menu; 0 dismisses it.
    using Chooser = std::function<int32_t(const MenuCopy& menu)>;

    MenuWindow();
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    // What kEditorRequestWindow answers: the record's address.
    CorvaneWord handle() const { return reinterpret_cast<CorvaneWord>(&record_); }

    // Without a chooser every menu is dismissed.
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    const std::vector<TrackedMenu>& tracked() const { return tracked_; }
    // Whether the copy of the menu being tracked had to leave something out
    // or fill something in: no item list for its items, a count below zero
    // or past kMaxItems, an item without text, a submenu past kMaxDepth.
    bool menuMalformed() const { return malformed_; }
    void clearTracked() { tracked_.clear(); }

  private:
    static int32_t trackMenu(void* context, const CorvaneMenu* menu, int32_t screenX,
                             int32_t screenY);

    CorvaneWindow record_;
    Chooser chooser_;
    std::vector<TrackedMenu> tracked_;
    bool malformed_ = false;
};

}  // namespace corvane::host
