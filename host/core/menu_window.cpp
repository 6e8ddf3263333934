// Copies the module's menu records and answers them through the chooser.
#include "core/menu_window.h"

namespace corvane::host {
namespace {

// Copies one level and calls itself for submenus. The malformed flag is shared by all levels and
// only ever raised here, so one bad item anywhere marks the whole menu.
MenuCopy copyMenu(const CorvaneMenu* menu, int depth, bool& malformed) {
    MenuCopy copy;
    if (menu == nullptr || depth >= MenuWindow::kMaxDepth || menu->itemCount < 0 ||
        menu->itemCount > MenuWindow::kMaxItems ||
        (menu->itemCount > 0 && menu->items == nullptr)) {
        malformed = true;
    }
    if (menu == nullptr || menu->items == nullptr || depth >= MenuWindow::kMaxDepth) {
        return copy;
    }
    // A count of 300 is flagged above, yet its first 256 items are still copied; a negative count
    // runs the loop zero times.
    const int32_t count =
        menu->itemCount < MenuWindow::kMaxItems ? menu->itemCount : MenuWindow::kMaxItems;
    for (int32_t i = 0; i < count; ++i) {
        const CorvaneMenuItem& item = menu->items[i];
        MenuItemCopy entry;
        malformed = malformed || item.text == nullptr;
        entry.text = item.text != nullptr ? item.text : "";
        entry.id = item.id;
        entry.flags = item.flags;
        // The submenu pointer is read only when the flag is set. The top menu is depth 0, so
        // depths 0 to 7 are copied and a submenu at depth 8 comes back empty.
        if ((item.flags & kMenuItemSubmenu) != 0) {
            entry.submenu = copyMenu(item.submenu, depth + 1, malformed);
        }
        copy.push_back(std::move(entry));
    }
    return copy;
}

}  // namespace

// The record holds this object's address as the context trackMenu gets back, so the window must
// stay where it was built.
MenuWindow::MenuWindow() : record_{this, &MenuWindow::trackMenu} {}

int32_t MenuWindow::trackMenu(void* context, const CorvaneMenu* menu, int32_t screenX,
                              int32_t screenY) {
    auto* window = static_cast<MenuWindow*>(context);
    if (window == nullptr) {
        return 0;
    }
    // Nothing may leave through the module's frames; a failure dismisses.
    try {
        TrackedMenu tracked;
        // Reset for each menu before copying, so the chooser can already ask menuMalformed() about
        // the menu it is given.
        window->malformed_ = false;
        tracked.items = copyMenu(menu, 0, window->malformed_);
        tracked.screenX = screenX;
        tracked.screenY = screenY;
        tracked.answer = window->chooser_ ? window->chooser_(tracked.items) : 0;
        const int32_t answer = tracked.answer;
        window->tracked_.push_back(std::move(tracked));
        return answer;
    } catch (...) {
        return 0;
    }
}

}  // namespace corvane::host
