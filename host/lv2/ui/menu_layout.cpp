// The rows of a menu, top to bottom.
#include "lv2/ui/menu_layout.h"

#include <algorithm>

namespace corvane::lv2 {

// Stacks the rows downward from the top border and keeps each one's top, which itemAt then
// searches, so a layout holds only for the menu it was made from. An item, a divider and an item
// get tops 1, 19 and 26, and height 45.
MenuLayout layOutMenu(const host::MenuCopy& menu, int32_t textWidth) {
    MenuLayout layout;
    int32_t top = MenuLayout::kBorder;
    for (const host::MenuItemCopy& item : menu) {
        layout.tops.push_back(top);
        top += layout.itemHeight(item);
    }
    layout.height = top + MenuLayout::kBorder;
    layout.width =
        std::max(MenuLayout::kLeastWidth, 2 * MenuLayout::kBorder + MenuLayout::kMarkWidth +
                                              textWidth + MenuLayout::kArrowWidth);
    return layout;
}

// The side borders count as part of a row; the top and bottom ones match none.
int32_t MenuLayout::itemAt(const host::MenuCopy& menu, int32_t x, int32_t y) const {
    if (x < 0 || x >= width) {
        return -1;
    }
    for (std::size_t i = 0; i < menu.size(); ++i) {
        if (y >= tops[i] && y < tops[i] + itemHeight(menu[i])) {
            return menu[i].divider() ? -1 : static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace corvane::lv2
