// The module's menus as pop-up menus on the UI's display connection: an
// override-redirect window a level, drawn with the core font "fixed", worked
// with the pointer and the arrows, Return and Escape, in a modal loop of
// their own until a choice, Escape at the top or a click outside.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/menu_window.h"
#include "lv2/ui/menu_layout.h"
#include "lv2/ui/pixel_format.h"

namespace corvane::lv2 {

class PopupMenus {
  public:
    // Events of the display's other windows that arrive while a menu is open
    // (the panel's exposes) go to `elsewhere`.
    using Elsewhere = std::function<void(const XEvent& event)>;

    PopupMenus(Display* display, Elsewhere elsewhere);
    ~PopupMenus();
    PopupMenus(const PopupMenus&) = delete;
    PopupMenus& operator=(const PopupMenus&) = delete;

    // Shows the menu with its top-left corner beside the point of the
    // screen and returns the chosen id, 0 for a dismissal.
    int32_t choose(const host::MenuCopy& menu, int32_t screenX, int32_t screenY);

  private:
    struct Level {
        const host::MenuCopy* items = nullptr;
        MenuLayout layout;
        Window window = 0;
        int32_t x = 0;  // screen pixels
        int32_t y = 0;
        int32_t highlighted = -1;
    };
    // What an event did to the menu.
    enum class Outcome { kGoesOn, kChosen, kDismissed };

    void openLevel(const host::MenuCopy& items, int32_t x, int32_t y);
    void closeLevelsAbove(std::size_t depth);
    void openSubmenu(std::size_t depth);
    void draw(const Level& level);
    void drawItem(const Level& level, std::size_t index);
    void highlight(std::size_t depth, int32_t index);
    void grab();

    Outcome handle(const XEvent& event);
    Outcome pointerAt(int32_t x, int32_t y, bool pressed, bool released);
    Outcome key(const XKeyEvent& event);
    void step(int32_t direction);
    Outcome enter();
    // The deepest level under a point of the screen, with the item there.
    bool levelAt(int32_t x, int32_t y, std::size_t& depth, int32_t& item) const;

    Display* display_;
    Elsewhere elsewhere_;
    PixelFormat format_;
    XFontStruct* font_;
    GC gc_;
    std::vector<Level> levels_;
    int32_t chosen_ = 0;
    // A release chooses once the pointer has moved onto an item or pressed
    // in the menu, so that the release of the click that opened it does not.
    bool armed_ = false;
};

}  // namespace corvane::lv2
