// Pop-up menus drawn with Xlib and worked in their own event loop.
#include "lv2/ui/popup_menus.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

namespace corvane::lv2 {
namespace {

// Runs nested menus as a stack of windows: levels_ holds the open menus, the top one first and the
// innermost last. choose() opens the first level, grabs the pointer and keyboard on its window and
// feeds events to handle() until an outcome other than kGoesOn comes back. Pointer events find
// their level by position in pointerAt(), while keys act on the innermost level; either way the
// picked id is left in chosen_. Levels hold pointers into the caller's menu, so it must stay in
// place until choose() returns.
constexpr const char* kFontName = "fixed";  // a core font every X server has
constexpr uint32_t kFace = 0xECECEC;
constexpr uint32_t kFrame = 0x505050;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kGrayedText = 0x9A9A9A;
constexpr uint32_t kHighlight = 0x2F5C9E;
constexpr uint32_t kHighlightText = 0xFFFFFF;
constexpr uint32_t kHighlightGrayedText = 0xA8B8D0;
// Leaves the opening point itself outside the menu, so a release without movement lands on no
// item, unless a screen edge has pushed the menu back over the point.
constexpr int32_t kPointerGap = 1;      // pixels between the pointer and the menu's corner
// With the overlap the pointer can cross into the submenu without leaving the menus; levelAt()
// gives the shared strip to the submenu.
constexpr int32_t kSubmenuOverlap = 3;  // pixels a submenu lies over its parent
constexpr int32_t kArrowSize = 4;       // pixels, half the triangle's height
constexpr long kMenuEvents =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
// A pointer grab takes pointer events only, so the key and expose bits of kMenuEvents stay out of
// this mask.
constexpr unsigned kGrabbedEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

int32_t textWidth(XFontStruct* font, const std::string& text) {
    return XTextWidth(font, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

// The menu windows are children of the root window and copy its visual, which is the screen's
// default one, so the pixel values are worked out from that visual. A font that fails to load
// leaves font_ null, which choose() tests before anything measures or draws text.
PopupMenus::PopupMenus(Display* display, Elsewhere elsewhere)
    : display_(display),
      elsewhere_(std::move(elsewhere)),
      format_(*DefaultVisual(display, DefaultScreen(display))),
      font_(XLoadQueryFont(display, kFontName)),
      gc_(XCreateGC(display, DefaultRootWindow(display), 0, nullptr)) {
    if (font_ != nullptr) {
        XSetFont(display_, gc_, font_->fid);
    }
}

// Needs the display connection still open, since the windows, font and graphics context are
// released through it.
PopupMenus::~PopupMenus() {
    closeLevelsAbove(0);
    if (font_ != nullptr) {
        XFreeFont(display_, font_);
    }
    XFreeGC(display_, gc_);
}

int32_t PopupMenus::choose(const host::MenuCopy& menu, int32_t screenX, int32_t screenY) {
    if (menu.empty() || font_ == nullptr) {
        return 0;
    }
    chosen_ = 0;
    armed_ = false;
    // The level must exist before grab(), which takes the first level's window as the grab window.
    openLevel(menu, screenX + kPointerGap, screenY + kPointerGap);
    grab();
    Outcome outcome = Outcome::kGoesOn;
    while (outcome == Outcome::kGoesOn) {
        XEvent event;
        XNextEvent(display_, &event);
        outcome = handle(event);
    }
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
    closeLevelsAbove(0);
    // No event is read after this point to push the requests out, so without the flush the ungrabs
    // and the closed windows could wait in Xlib's buffer.
    XFlush(display_);
    return outcome == Outcome::kChosen ? chosen_ : 0;
}

void PopupMenus::grab() {
    // The owner's events reach the menu windows themselves; a press anywhere
    // else reaches the top menu, outside its area.
    const Window top = levels_.front().window;
    XGrabPointer(display_, top, True, kGrabbedEvents, GrabModeAsync, GrabModeAsync, None, None,
                 CurrentTime);
    XGrabKeyboard(display_, top, True, GrabModeAsync, GrabModeAsync, CurrentTime);
}

// Measures the widest text, lays the items out around it and pushes the new window as the
// innermost level. The push can move the elements of levels_, so a Level reference taken earlier
// must not be used after this call.
void PopupMenus::openLevel(const host::MenuCopy& items, int32_t x, int32_t y) {
    int32_t widest = 0;
    for (const host::MenuItemCopy& item : items) {
        widest = std::max(widest, textWidth(font_, item.text));
    }
    Level level;
    level.items = &items;
    level.layout = layOutMenu(items, widest);
    // On the screen, moved in from its right and bottom edges.
    const int screen = DefaultScreen(display_);
    // On a screen 1920 wide, a menu 200 wide asked for at x = 1800 goes to 1720. The max comes
    // last, so a menu larger than the screen starts at 0 and loses its far end instead of its
    // first items.
    level.x = std::max(0, std::min(x, DisplayWidth(display_, screen) - level.layout.width));
    level.y = std::max(0, std::min(y, DisplayHeight(display_, screen) - level.layout.height));

    XSetWindowAttributes attributes;
    // Keeps the window manager from placing or decorating the menu, so level.x and level.y stay
    // true for the hit tests in levelAt().
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixel = format_.pixel(kFace);
    attributes.border_pixel = format_.pixel(kFrame);
    attributes.event_mask = kMenuEvents;
    level.window = XCreateWindow(
        display_, DefaultRootWindow(display_), level.x, level.y,
        static_cast<unsigned>(level.layout.width), static_cast<unsigned>(level.layout.height), 0,
        CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XMapRaised(display_, level.window);
    levels_.push_back(level);
    // Mapped before the grab, which needs a viewable window.
    XSync(display_, False);
}

// The argument is the number of levels to keep: 0 closes them all, and depth + 1 keeps the level
// at depth and those under it. Windows go innermost first, together with their entries.
void PopupMenus::closeLevelsAbove(std::size_t depth) {
    while (levels_.size() > depth) {
        XDestroyWindow(display_, levels_.back().window);
        levels_.pop_back();
    }
}

// Requires a highlighted item at this depth, as the index is used unchecked. Deeper levels are
// closed first, so there is one chain of open menus and the new level lands at depth + 1.
void PopupMenus::openSubmenu(std::size_t depth) {
    const Level& level = levels_[depth];
    const host::MenuItemCopy& item = (*level.items)[static_cast<std::size_t>(level.highlighted)];
    closeLevelsAbove(depth + 1);
    // A parent at x = 100 and 150 wide puts its submenu at 100 + 150 - 3 = 247. The coordinates
    // are worked out before openLevel() grows levels_, while the reference to the parent still
    // holds.
    openLevel(item.submenu, level.x + level.layout.width - kSubmenuOverlap,
              level.y + level.layout.tops[static_cast<std::size_t>(level.highlighted)] -
                  MenuLayout::kBorder);
}

void PopupMenus::draw(const Level& level) {
    XSetForeground(display_, gc_, format_.pixel(kFrame));
    // XDrawRectangle covers one pixel more than the width and height it is given, so a menu 100
    // wide passes 99 to keep the frame's right side in column 99.
    XDrawRectangle(display_, level.window, gc_, 0, 0, static_cast<unsigned>(level.layout.width - 1),
                   static_cast<unsigned>(level.layout.height - 1));
    for (std::size_t i = 0; i < level.items->size(); ++i) {
        drawItem(level, i);
    }
    XFlush(display_);
}

// Paints the item's whole strip before its contents, so the same call both lights an item and
// wipes an old highlight. It reads level.highlighted, which must be up to date beforehand.
void PopupMenus::drawItem(const Level& level, std::size_t index) {
    const host::MenuItemCopy& item = (*level.items)[index];
    const int32_t top = level.layout.tops[index];
    const int32_t left = MenuLayout::kBorder;
    const int32_t width = level.layout.width - 2 * MenuLayout::kBorder;
    const int32_t height = level.layout.itemHeight(item);
    const bool lit = static_cast<int32_t>(index) == level.highlighted;
    XSetForeground(display_, gc_, format_.pixel(lit ? kHighlight : kFace));
    XFillRectangle(display_, level.window, gc_, left, top, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    if (item.divider()) {
        XSetForeground(display_, gc_, format_.pixel(kGrayedText));
        const int32_t middle = top + height / 2;
        XDrawLine(display_, level.window, gc_, left + 2, middle, left + width - 3, middle);
        return;
    }
    const uint32_t ink =
        item.grayed() ? (lit ? kHighlightGrayedText : kGrayedText) : (lit ? kHighlightText : kText);
    XSetForeground(display_, gc_, format_.pixel(ink));
    const int32_t middle = top + height / 2;
    // Centres the font's full height on the middle line: with ascent 11 and descent 2 the baseline
    // lies (11 - 2) / 2 = 4 pixels below it.
    const int32_t baseline = middle + (font_->ascent - font_->descent) / 2;
    XDrawString(display_, level.window, gc_, left + MenuLayout::kMarkWidth, baseline,
                item.text.c_str(), static_cast<int>(item.text.size()));
    if (item.checked()) {
        // A tick in the mark's column.
        XPoint tick[] = {{static_cast<short>(left + 5), static_cast<short>(middle)},
                         {static_cast<short>(left + 8), static_cast<short>(middle + 3)},
                         {static_cast<short>(left + 13), static_cast<short>(middle - 4)}};
        XSetLineAttributes(display_, gc_, 2, LineSolid, CapButt, JoinMiter);
        XDrawLines(display_, level.window, gc_, tick, 3, CoordModeOrigin);
        // The graphics context is shared, so the thin line is restored for the frames and dividers
        // drawn later.
        XSetLineAttributes(display_, gc_, 0, LineSolid, CapButt, JoinMiter);
    }
    if (item.opensSubmenu()) {
        const int32_t tip = left + width - 6;
        XPoint arrow[] = {
            {static_cast<short>(tip - kArrowSize), static_cast<short>(middle - kArrowSize)},
            {static_cast<short>(tip), static_cast<short>(middle)},
            {static_cast<short>(tip - kArrowSize), static_cast<short>(middle + kArrowSize)}};
        XFillPolygon(display_, level.window, gc_, arrow, 3, Convex, CoordModeOrigin);
    }
}

void PopupMenus::highlight(std::size_t depth, int32_t index) {
    Level& level = levels_[depth];
    // Motion events arrive for each small move within an item; this keeps them from repainting it.
    if (level.highlighted == index) {
        return;
    }
    const int32_t before = level.highlighted;
    // Set before the redraws because drawItem() compares against it: the old item then comes out
    // plain and the new one lit. An index of -1 only clears the old one.
    level.highlighted = index;
    if (before >= 0) {
        drawItem(level, static_cast<std::size_t>(before));
    }
    if (index >= 0) {
        drawItem(level, static_cast<std::size_t>(index));
    }
    XFlush(display_);
}

bool PopupMenus::levelAt(int32_t x, int32_t y, std::size_t& depth, int32_t& item) const {
    // Innermost first, because a submenu lies over the edge of its parent and must win where they
    // overlap.
    for (std::size_t i = levels_.size(); i-- > 0;) {
        const Level& level = levels_[i];
        if (x >= level.x && x < level.x + level.layout.width && y >= level.y &&
            y < level.y + level.layout.height) {
            depth = i;
            item = level.layout.itemAt(*level.items, x - level.x, y - level.y);
            return true;
        }
    }
    return false;
}

PopupMenus::Outcome PopupMenus::handle(const XEvent& event) {
    switch (event.type) {
        case Expose:
            for (const Level& level : levels_) {
                if (level.window == event.xexpose.window) {
                    // A non-zero count means more exposes of this window follow; the whole menu is
                    // drawn once, at the last of them.
                    if (event.xexpose.count == 0) {
                        draw(level);
                    }
                    return Outcome::kGoesOn;
                }
            }
            break;
        case MotionNotify:
            // Root coordinates are used because the event may be reported against any of the menu
            // windows, while levelAt() works in screen pixels.
            return pointerAt(event.xmotion.x_root, event.xmotion.y_root, false, false);
        case ButtonPress:
            return pointerAt(event.xbutton.x_root, event.xbutton.y_root, true, false);
        case ButtonRelease:
            return pointerAt(event.xbutton.x_root, event.xbutton.y_root, false, true);
        case KeyPress:
            return key(event.xkey);
        default:
            break;
    }
    if (elsewhere_) {
        elsewhere_(event);
    }
    return Outcome::kGoesOn;
}

// Outside every level, a press dismisses the menu, while motion or a release leaves the open
// levels and their highlights as they are. Inside one, the highlight follows the pointer and
// deeper levels close when it moves to another item.
PopupMenus::Outcome PopupMenus::pointerAt(int32_t x, int32_t y, bool pressed, bool released) {
    std::size_t depth = 0;
    int32_t index = -1;
    if (!levelAt(x, y, depth, index)) {
        return pressed ? Outcome::kDismissed : Outcome::kGoesOn;
    }
    armed_ = armed_ || pressed || index >= 0;
    const Level& level = levels_[depth];
    // True while the pointer stays on the item whose submenu is already showing; closing and
    // reopening that submenu on each motion would make it flicker and drop its highlight.
    const bool opened = depth + 1 < levels_.size() && index >= 0 && index == level.highlighted;
    if (!opened) {
        closeLevelsAbove(depth + 1);
        highlight(depth, index);
    }
    if (index < 0) {
        return Outcome::kGoesOn;
    }
    const host::MenuItemCopy& item = (*level.items)[static_cast<std::size_t>(index)];
    // Tested before the submenu case, so a grayed item takes the highlight but neither opens nor
    // gets chosen.
    if (item.grayed()) {
        return Outcome::kGoesOn;
    }
    if (item.opensSubmenu()) {
        if (!opened) {
            openSubmenu(depth);
        }
        return Outcome::kGoesOn;
    }
    if (released && armed_) {
        chosen_ = item.id;
        return Outcome::kChosen;
    }
    return Outcome::kGoesOn;
}

PopupMenus::Outcome PopupMenus::key(const XKeyEvent& event) {
    // XLookupKeysym takes a pointer to a non-const event.
    XKeyEvent copy = event;
    switch (XLookupKeysym(&copy, 0)) {
        case XK_Up:
        case XK_KP_Up:
            step(-1);
            return Outcome::kGoesOn;
        case XK_Down:
        case XK_KP_Down:
            step(1);
            return Outcome::kGoesOn;
        case XK_Right:
        case XK_KP_Right: {
            const Level& level = levels_.back();
            if (level.highlighted >= 0) {
                const host::MenuItemCopy& item =
                    (*level.items)[static_cast<std::size_t>(level.highlighted)];
                if (item.opensSubmenu() && !item.grayed()) {
                    openSubmenu(levels_.size() - 1);
                    // Highlights the first item of the new innermost level that is not a divider,
                    // so the arrows carry on from there. A submenu opened by the pointer starts
                    // with no highlight.
                    step(1);
                }
            }
            return Outcome::kGoesOn;
        }
        case XK_Left:
        case XK_KP_Left:
            if (levels_.size() > 1) {
                closeLevelsAbove(levels_.size() - 1);
            }
            return Outcome::kGoesOn;
        case XK_Return:
        case XK_KP_Enter:
            return enter();
        case XK_Escape:
            // Escape backs out one level at a time and dismisses only from the top menu; Left does
            // the same but has no effect there.
            if (levels_.size() == 1) {
                return Outcome::kDismissed;
            }
            closeLevelsAbove(levels_.size() - 1);
            return Outcome::kGoesOn;
        default:
            return Outcome::kGoesOn;
    }
}

void PopupMenus::step(int32_t direction) {
    // The next item of the innermost level that is not a divider, around
    // the ends.
    const std::size_t depth = levels_.size() - 1;
    const Level& level = levels_[depth];
    const auto count = static_cast<int32_t>(level.items->size());
    int32_t index = level.highlighted;
    if (index < 0) {
        // Starts just outside the list, so the first step down lands on item 0 and the first step
        // up on item count - 1.
        index = direction > 0 ? -1 : count;
    }
    // At most one full round, so a menu with only dividers ends the loop with its highlight
    // unchanged. Grayed items are not skipped.
    for (int32_t tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative: in a menu of 5, going up from 0
        // gives (0 - 1 + 5) % 5 = 4.
        index = (index + direction + count) % count;
        if (!(*level.items)[static_cast<std::size_t>(index)].divider()) {
            highlight(depth, index);
            return;
        }
    }
}

// Return with no highlight or on a grayed item leaves the menu open; on a submenu's item it goes
// one level in, and otherwise it ends the loop with that item's id.
PopupMenus::Outcome PopupMenus::enter() {
    const std::size_t depth = levels_.size() - 1;
    const Level& level = levels_[depth];
    if (level.highlighted < 0) {
        return Outcome::kGoesOn;
    }
    const host::MenuItemCopy& item = (*level.items)[static_cast<std::size_t>(level.highlighted)];
    if (item.grayed()) {
        return Outcome::kGoesOn;
    }
    if (item.opensSubmenu()) {
        openSubmenu(depth);
        step(1);
        return Outcome::kGoesOn;
    }
    chosen_ = item.id;
    return Outcome::kChosen;
}

}  // namespace corvane::lv2
