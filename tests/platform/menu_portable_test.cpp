// Our own pop-up menus: what the host's window record is shown, which of its
// answers count as a choice, and that destroying the top menu frees it all.
#include "platform/menu_portable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/allocation_counter.h"
#include "support/fake_menu_host.h"

namespace corvane {
namespace {

using platform::kMenuChecked;
using platform::kMenuGrayed;
using platform::kMenuPopup;
using platform::kMenuSeparator;
using platform::kMenuString;
using platform::MenuHandle;
using testing::RecordingWindow;
using testing::SeenItem;
using testing::SeenMenu;

// Builds menu trees with PortableMenus and tracks them against a RecordingWindow, which plays the
// host: it stores each menu and screen point it is shown and replies with its answer field.
// trackPopupMenu passes that answer on only when it names a command the user could really pick,
// and returns 0 otherwise. A submenu travels as an integer word in the id argument of appendMenu,
// and from then on it goes away with its parent, so the tests destroy only the top menu.
uintptr_t handleWord(MenuHandle menu) {
    return reinterpret_cast<uintptr_t>(menu);
}

// Top: "A" 1, grayed "B" 2, divider, "Sub" {"C" 3, grayed "D" 4, "Deep" {"E" 5}},
// grayed "Off" {"F" 6}, checked "G" 7.
MenuHandle buildSample(platform::PortableMenus& menus) {
    MenuHandle top = menus.createPopupMenu();
    MenuHandle sub = menus.createPopupMenu();
    MenuHandle deep = menus.createPopupMenu();
    MenuHandle off = menus.createPopupMenu();
    EXPECT_TRUE(menus.appendMenu(deep, kMenuString, 5, "E"));
    EXPECT_TRUE(menus.appendMenu(sub, kMenuString, 3, "C"));
    EXPECT_TRUE(menus.appendMenu(sub, kMenuGrayed, 4, "D"));
    EXPECT_TRUE(menus.appendMenu(sub, kMenuPopup, handleWord(deep), "Deep"));
    EXPECT_TRUE(menus.appendMenu(off, kMenuString, 6, "F"));
    EXPECT_TRUE(menus.appendMenu(top, kMenuString, 1, "A"));
    EXPECT_TRUE(menus.appendMenu(top, kMenuGrayed, 2, "B"));
    EXPECT_TRUE(menus.appendMenu(top, kMenuSeparator, 0, ""));
    EXPECT_TRUE(menus.appendMenu(top, kMenuPopup, handleWord(sub), "Sub"));
    // F itself is enabled, but its parent is grayed, so it can be seen and yet never chosen.
    EXPECT_TRUE(menus.appendMenu(top, kMenuPopup | kMenuGrayed, handleWord(off), "Off"));
    EXPECT_TRUE(menus.appendMenu(top, kMenuChecked, 7, "G"));
    return top;
}

TEST(PortableMenus, TheHostSeesTheTreeAtTheScreenPoint) {
    platform::PortableMenus menus;
    RecordingWindow window;
    MenuHandle top = buildSample(menus);
    EXPECT_EQ(
        menus.trackPopupMenu(top, platform::kTrackReturnCommandNoNotify, 412, -7, window.handle()),
        0);
    // Destroying the menu before the comparison shows that the recorded tree holds its own copies.
    menus.destroyMenu(top);

    const SeenMenu expected{
        SeenItem{"A", 1, kMenuString, {}},
        SeenItem{"B", 2, kMenuGrayed, {}},
        SeenItem{"", 0, kMenuSeparator, {}},
        SeenItem{"Sub",
                 0,
                 kMenuPopup,
                 {SeenItem{"C", 3, kMenuString, {}}, SeenItem{"D", 4, kMenuGrayed, {}},
                  SeenItem{"Deep", 0, kMenuPopup, {SeenItem{"E", 5, kMenuString, {}}}}}},
        SeenItem{"Off", 0, kMenuPopup | kMenuGrayed, {SeenItem{"F", 6, kMenuString, {}}}},
        SeenItem{"G", 7, kMenuChecked, {}}};
    // Stops here if nothing was recorded, because the checks below index the first entry.
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_EQ(window.menus[0], expected);
    EXPECT_EQ(window.points[0].x, 412);
    EXPECT_EQ(window.points[0].y, -7);
}

TEST(PortableMenus, OnlyEnabledCommandItemsCanBeChosen) {
    struct Case {
        int32_t answer;
        int32_t chosen;
    };
    // 2 and 4 are grayed, 6 sits under a grayed submenu, 0 is what dividers and submenus carry,
    // and 8, -1 and 99 match no item. 5 is accepted although it lies two submenus deep.
    const Case cases[] = {{1, 1}, {2, 0}, {3, 3}, {4, 0},  {5, 5}, {6, 0},
                          {7, 7}, {0, 0}, {8, 0}, {-1, 0}, {99, 0}};
    platform::PortableMenus menus;
    RecordingWindow window;
    MenuHandle top = buildSample(menus);
    for (const Case& row : cases) {
        window.answer = row.answer;
        EXPECT_EQ(menus.trackPopupMenu(top, 0x0180, 0, 0, window.handle()), row.chosen)
            << "answer " << row.answer;
    }
    // A submenu's handle is no command id either.
    window.answer = static_cast<int32_t>(handleWord(top));
    EXPECT_EQ(menus.trackPopupMenu(top, 0x0180, 0, 0, window.handle()), 0);
    menus.destroyMenu(top);
}

TEST(PortableMenus, WithoutAWindowRecordNothingIsShown) {
    platform::PortableMenus menus;
    MenuHandle top = menus.createPopupMenu();
    ASSERT_TRUE(menus.appendMenu(top, kMenuString, 1, "A"));
    EXPECT_EQ(menus.trackPopupMenu(top, 0x0180, 0, 0, 0), 0);
    // Here a record exists but holds only null pointers, so there is no function to call; the case
    // above has no record at all.
    const CorvaneWindow noFunction{nullptr, nullptr};
    EXPECT_EQ(menus.trackPopupMenu(top, 0x0180, 0, 0, reinterpret_cast<CorvaneWord>(&noFunction)),
              0);
    menus.destroyMenu(top);
}

TEST(PortableMenus, ItemTextsAreCopiedWhenAppended) {
    platform::PortableMenus menus;
    RecordingWindow window;
    char text[] = "Before";
    MenuHandle top = menus.createPopupMenu();
    ASSERT_TRUE(menus.appendMenu(top, kMenuString, 1, text));
    // Has the same six letters' length as the old text, so it fits the array. A menu that had kept
    // the pointer would now show the new text.
    std::strcpy(text, "After!");
    menus.trackPopupMenu(top, 0x0180, 0, 0, window.handle());
    menus.destroyMenu(top);
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_EQ(window.menus[0][0].text, "Before");
}

TEST(PortableMenus, RefusesAppendsWithoutAMenu) {
    platform::PortableMenus menus;
    EXPECT_FALSE(menus.appendMenu(nullptr, kMenuString, 1, "A"));
    MenuHandle top = menus.createPopupMenu();
    EXPECT_FALSE(menus.appendMenu(top, kMenuPopup, 0, "No submenu"));
    // A menu that contained itself would no longer be a tree, and walking down it would never end.
    EXPECT_FALSE(menus.appendMenu(top, kMenuPopup, handleWord(top), "Itself"));
    // The refused appends must leave the menu intact, so it can still be destroyed normally.
    EXPECT_TRUE(menus.destroyMenu(top));
    EXPECT_FALSE(menus.destroyMenu(nullptr));
}

TEST(PortableMenus, DestroyingTheTopMenuFreesEverySubmenu) {
    platform::PortableMenus menus;
    testing::AllocationScope scope;
    {
        // Lives inside the block so that its recordings are freed before the counts are compared.
        RecordingWindow window;
        MenuHandle top = buildSample(menus);
        menus.trackPopupMenu(top, 0x0180, 0, 0, window.handle());
        menus.destroyMenu(top);
    }
    // Shows that the counter saw the menus being built; otherwise 0 would equal 0 below.
    EXPECT_GT(scope.allocations(), 0);
    EXPECT_EQ(scope.allocations(), scope.deallocations());
}

}  // namespace
}  // namespace corvane
