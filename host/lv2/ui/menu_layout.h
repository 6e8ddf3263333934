// Where a pop-up menu's items stand in its window, in screen pixels: a
// row each, dividers thinner, inside a one-pixel border.
#pragma once

#include <cstdint>
#include <vector>

#include "core/menu_window.h"

namespace corvane::lv2 {

struct MenuLayout {
    static constexpr int32_t kBorder = 1;         // pixels
    static constexpr int32_t kItemHeight = 18;    // pixels, one text row
    static constexpr int32_t kDividerHeight = 7;  // pixels
    static constexpr int32_t kMarkWidth = 18;     // pixels left of the text: the check mark
    static constexpr int32_t kArrowWidth = 18;    // pixels right of the text: a submenu's arrow
    static constexpr int32_t kLeastWidth = 80;    // pixels

    std::vector<int32_t> tops;  // of each item, from the window's top
    int32_t width = 0;
    int32_t height = 0;

    int32_t itemHeight(const host::MenuItemCopy& item) const {
        return item.divider() ? kDividerHeight : kItemHeight;
    }
    // The item under a point of the window; -1 for none or a divider's row.
    int32_t itemAt(const host::MenuCopy& menu, int32_t x, int32_t y) const;
};

// textWidth: the widest item text, in pixels.
MenuLayout layOutMenu(const host::MenuCopy& menu, int32_t textWidth);

}  // namespace corvane::lv2
