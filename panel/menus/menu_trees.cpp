// Item by item, in display order, the three pop-up menus of the menu strip.
#include "panel/menus/menu_trees.h"

#include <cstddef>
#include <iterator>

#include "panel/display_styles.h"
#include "panel/menus/menu_ids.h"
#include "panel/menus/preset_waves.h"

namespace corvane {
namespace {

using platform::kMenuChecked;
using platform::kMenuGrayed;
using platform::kMenuPopup;
using platform::kMenuSeparator;
using platform::kMenuString;
using platform::MenuHandle;
using platform::MenuSystem;

struct Item {
    const char* text;
    // Ignored on a divider, which appendItems recognises by its null text alone.
    int32_t id;
};

constexpr Item kAmplitudeItems[] = {{"LF Roll Off", menu_id::kLfRollOff},
                                    {"HF Roll Off", menu_id::kHfRollOff},
                                    {"Gain Expansion", menu_id::kGainExpansion},
                                    {"Gain Reduction", menu_id::kGainReduction}};

// A null text stands for a divider.
constexpr Item kHarmonicsItems[] = {
    {"Reset All", menu_id::kResetAll},     {"Reset Odd", menu_id::kResetOdd},
    {"Reset Even", menu_id::kResetEven},   {"Reset Low", menu_id::kResetLow},
    {"Reset High", menu_id::kResetHigh},   {nullptr, 0},
    {"Invert All", menu_id::kInvertAll},   {"Invert Odd", menu_id::kInvertOdd},
    {"Invert Even", menu_id::kInvertEven}, {nullptr, 0},
    {"Reverse", menu_id::kReverse}};

// After "Digital": "Sine", a divider, the saws, ramps, "Square" and "Pulse",
// a divider; 0 stands for a divider.
constexpr int32_t kWavePresetIds[] = {menu_id::kSine, 0, 21, 22, 23, 31, 32, 33, 41, 42, 0};
constexpr int32_t kFirstDigital = 50;
// Ids 50 to 59, "Digital 1" to "Digital 10". An id in this range without a table entry would drop
// out of the submenu without an error, because appendPreset skips it.
constexpr int32_t kDigitalCount = 10;

constexpr const char* kDisplayCaptions[] = {"Gradient", "Solid", "Nodes", "Lines", "Lines/Nodes"};
// buildDisplayMenu indexes the captions by style - kFirstDisplayStyle, so there must be one for
// each style: 5 - 1 + 1 = 5. A style added without its caption stops the build instead of reading
// past the array.
static_assert(std::size(kDisplayCaptions) == kLastDisplayStyle - kFirstDisplayStyle + 1);
// Replaces "Lines/Nodes" while that style is the current one; the two differ only in the case of
// the n.
constexpr const char* kCurrentLinesNodesCaption = "Lines/nodes";

// The result of appendMenu is not looked at: an item that cannot be added is missing, and the rest
// of the menu is still built.
void appendItem(MenuSystem& menus, MenuHandle menu, const char* text, int32_t id, uint32_t flags) {
    menus.appendMenu(menu, flags, static_cast<uintptr_t>(id), text);
}

void appendSeparator(MenuSystem& menus, MenuHandle menu) {
    menus.appendMenu(menu, kMenuSeparator, 0, "");
}

// Taking the array by reference lets N follow from the table, so a table can grow without a count
// to keep in step.
template <std::size_t N>
void appendItems(MenuSystem& menus, MenuHandle menu, const Item (&items)[N]) {
    for (const Item& item : items) {
        if (item.text == nullptr) {
            appendSeparator(menus, menu);
        } else {
            appendItem(menus, menu, item.text, item.id, kMenuString);
        }
    }
}

// A submenu that could not be made or attached is left out.
void appendSubmenu(MenuSystem& menus, MenuHandle menu, MenuHandle submenu, const char* text) {
    if (submenu == nullptr) {
        return;
    }
    // For a pop-up item the id argument carries the submenu's handle. Once attached, the submenu
    // is freed along with its parent; if attaching fails no menu owns it, so it has to be
    // destroyed here or it would leak.
    if (!menus.appendMenu(menu, kMenuPopup, reinterpret_cast<uintptr_t>(submenu), text)) {
        menus.destroyMenu(submenu);
    }
}

// The text comes from the preset table, so the menu and the panel's preset name cannot drift
// apart. An id that no preset has adds nothing.
void appendPreset(MenuSystem& menus, MenuHandle menu, int32_t commandId) {
    if (const PresetWave* preset = findPresetByCommand(commandId)) {
        appendItem(menus, menu, preset->name, preset->commandId, kMenuString);
    }
}

// May return null, which appendSubmenu takes as "leave it out"; buildItemMenu and buildDisplayMenu
// rely on the same rule.
MenuHandle buildDigitalMenu(MenuSystem& menus) {
    MenuHandle digital = menus.createPopupMenu();
    if (digital != nullptr) {
        for (int32_t n = 0; n < kDigitalCount; ++n) {
            appendPreset(menus, digital, kFirstDigital + n);
        }
    }
    return digital;
}

template <std::size_t N>
MenuHandle buildItemMenu(MenuSystem& menus, const Item (&items)[N]) {
    MenuHandle menu = menus.createPopupMenu();
    if (menu != nullptr) {
        appendItems(menus, menu, items);
    }
    return menu;
}

// A displayStyle outside 1 to 5 matches no item, so the menu then shows no check mark.
MenuHandle buildDisplayMenu(MenuSystem& menus, int32_t displayStyle) {
    MenuHandle display = menus.createPopupMenu();
    if (display == nullptr) {
        return nullptr;
    }
    for (int32_t style = kFirstDisplayStyle; style <= kLastDisplayStyle; ++style) {
        const bool current = style == displayStyle;
        const char* caption = current && style == kLinesNodes
                                  ? kCurrentLinesNodesCaption
                                  : kDisplayCaptions[style - kFirstDisplayStyle];
        // The id is the inverse of what applyMenuCommand computes: "Nodes" is style 3 and gets 699
        // + 3 = 702, and 702 - 699 gives 3 back.
        appendItem(menus, display, caption, menu_id::kDisplayStyleBase + style,
                   current ? kMenuChecked : kMenuString);
    }
    return display;
}

}  // namespace

MenuHandle buildWaveMenu(MenuSystem& menus) {
    MenuHandle top = menus.createPopupMenu();
    if (top == nullptr) {
        return nullptr;
    }
    appendSubmenu(menus, top, buildDigitalMenu(menus), "Digital");
    for (const int32_t id : kWavePresetIds) {
        if (id == 0) {
            appendSeparator(menus, top);
        } else {
            appendPreset(menus, top, id);
        }
    }
    // Id 100 belongs to no preset, transformation or style and lies below kUndo, so
    // applyMenuCommand would neither take a snapshot nor change anything for it.
    appendItem(menus, top, "_none_", menu_id::kNoWave, kMenuGrayed);
    return top;
}

MenuHandle buildEditMenu(MenuSystem& menus, int32_t undoAvailable) {
    MenuHandle top = menus.createPopupMenu();
    if (top == nullptr) {
        return nullptr;
    }
    // Stays grayed until applyMenuCommand has stored a first snapshot; before that there are no
    // former levels to bring back.
    appendItem(menus, top, "Undo", menu_id::kUndo, undoAvailable != 0 ? kMenuString : kMenuGrayed);
    appendSeparator(menus, top);
    appendSubmenu(menus, top, buildItemMenu(menus, kAmplitudeItems), "Amplitude");
    appendSubmenu(menus, top, buildItemMenu(menus, kHarmonicsItems), "Harmonics");
    return top;
}

MenuHandle buildModeMenu(MenuSystem& menus, int32_t displayStyle) {
    MenuHandle top = menus.createPopupMenu();
    if (top == nullptr) {
        return nullptr;
    }
    // Keep it grayed while no command stands behind it: 999 lies above kUndo, so choosing it would
    // overwrite the undo snapshot and do nothing else.
    appendItem(menus, top, "Save wave", menu_id::kSaveWave, kMenuGrayed);
    appendSeparator(menus, top);
    appendSubmenu(menus, top, buildDisplayMenu(menus, displayStyle), "Display");
    return top;
}

}  // namespace corvane
