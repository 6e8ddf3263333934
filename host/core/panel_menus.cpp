// Menu paths, presets and display styles, chosen through the module's own
// pop-up menus.
#include "core/panel_menus.h"

#include <algorithm>
#include <cctype>

namespace corvane::host {
namespace {

// Recognised at every level of a path, before captions are looked at.
constexpr std::string_view kDismiss = "-";
constexpr std::string_view kDisplaySubmenu = "Display";

// Dividers and items without a caption cannot be named in a path, so they are skipped in matching
// and in the lists shown in errors.
bool choosable(const MenuItemCopy& item) {
    return !item.divider() && !item.text.empty();
}

std::string captionsOf(const MenuCopy& menu) {
    std::string list;
    for (const MenuItemCopy& item : menu) {
        if (choosable(item)) {
            list += (list.empty() ? "" : ", ") + item.text;
        }
    }
    return list;
}

// Resolves one menu level and recurses for the rest. With "Harmonics/Reset All", the submenu
// "Harmonics" matches the first 9 characters, the next one is '/', and "Reset All" is looked up
// inside it. where grows along the way to place the error, and id is written only on success.
bool resolveBelow(const MenuCopy& menu, std::string_view path, const std::string& where,
                  int32_t& id, std::string& error) {
    if (path == kDismiss) {
        id = 0;
        return true;
    }
    // A caption may hold a slash itself ("Lines/Nodes"), so captions are
    // matched against the path rather than the path split first.
    const MenuItemCopy* commandBeforeSlash = nullptr;
    for (const MenuItemCopy& item : menu) {
        if (!choosable(item)) {
            continue;
        }
        const std::string& text = item.text;
        // The whole remaining path equals this caption, so the item must be an enabled command; a
        // submenu has no choice of its own to return.
        if (path == text) {
            if (item.opensSubmenu()) {
                error = "'" + text + "' in " + where + " opens a submenu: name one of its items";
                return false;
            }
            if (item.grayed()) {
                error = "'" + text + "' in " + where + " is grayed";
                return false;
            }
            id = item.id;
            return true;
        }
        // The size test comes first so that path[text.size()] stays in range. The '/' test keeps
        // "Line" from matching "Lines/Nodes".
        if (item.opensSubmenu() && path.size() > text.size() &&
            path.compare(0, text.size(), text) == 0 && path[text.size()] == '/') {
            if (item.grayed()) {
                error = "'" + text + "' in " + where + " is grayed";
                return false;
            }
            // The first submenu that matches decides the outcome: a failure inside it is final,
            // and later items at this level are not tried.
            return resolveBelow(item.submenu, path.substr(text.size() + 1), where + "/" + text, id,
                                error);
        }
        // Remembered instead of reported at once, because a later item may carry the slash in its
        // own caption: with "Lines" ahead of "Lines/Nodes", the path "Lines/Nodes" must still
        // reach the second.
        if (path.size() > text.size() && path.compare(0, text.size(), text) == 0 &&
            path[text.size()] == '/') {
            commandBeforeSlash = &item;
        }
    }
    if (commandBeforeSlash != nullptr) {
        error = "'" + commandBeforeSlash->text + "' in " + where +
                " is not a submenu: name it without the '/' after it";
        return false;
    }
    // Without a slash, find gives npos and substr returns the whole path.
    const std::string_view first = path.substr(0, path.find('/'));
    error = "no item '" + std::string(first) + "' in " + where + " (" + captionsOf(menu) + ")";
    return false;
}

// The caption must match exactly, including case. The pointer refers to the constant table and
// does not expire.
const MenuButton* findButton(std::string_view caption) {
    for (const MenuButton& button : kMenuButtons) {
        if (button.caption == caption) {
            return &button;
        }
    }
    return nullptr;
}

// Enabled command items, depth first.
void collectCommands(const MenuCopy& menu, std::vector<const MenuItemCopy*>& items) {
    // A grayed submenu is skipped together with everything below it.
    for (const MenuItemCopy& item : menu) {
        if (!choosable(item) || item.grayed()) {
            continue;
        }
        if (item.opensSubmenu()) {
            collectCommands(item.submenu, items);
        } else {
            items.push_back(&item);
        }
    }
}

// The pointers refer into waveMenu, so the result must not outlive it. Items with equal ids keep
// their menu order.
std::vector<const MenuItemCopy*> presetItems(const MenuCopy& waveMenu) {
    std::vector<const MenuItemCopy*> items;
    collectCommands(waveMenu, items);
    std::stable_sort(items.begin(), items.end(),
                     [](const MenuItemCopy* a, const MenuItemCopy* b) { return a->id < b->id; });
    return items;
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts matter too: tolower is undefined for negative char values.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string joinNames(const std::vector<const MenuItemCopy*>& items) {
    std::string list;
    for (const MenuItemCopy* item : items) {
        list += (list.empty() ? "" : ", ") + item->text;
    }
    return list;
}

}  // namespace

const TrackedMenu* clickMenuButton(EditorSession& editor, const MenuButton& button,
                                   const MenuWindow::Chooser& choose) {
    MenuWindow& window = editor.menuWindow();
    // Clearing first ensures that a menu found afterwards came from this click and not an earlier
    // one.
    window.clearTracked();
    window.setChooser(choose);
    editor.mouseDown(button.x, kMenuButtonRow);
    editor.mouseUp(button.x, kMenuButtonRow);
    // The chooser may capture the caller's local variables by reference, so it must not stay
    // installed after the click.
    window.setChooser(nullptr);
    // The pointer refers into the window's own list; the next click clears that list, so callers
    // must be done with it by then.
    return window.tracked().empty() ? nullptr : &window.tracked().back();
}

bool resolveMenuPath(const MenuCopy& menu, std::string_view path, int32_t& id, std::string& error) {
    return resolveBelow(menu, path, "the menu", id, error);
}

// The path can be checked against the items only while the menu is up, so the lookup runs inside
// the chooser and hands its outcome back through resolved and reason.
bool chooseMenuPath(EditorSession& editor, std::string_view path, std::string& error) {
    const std::size_t slash = path.find('/');
    const std::string_view caption = path.substr(0, slash);
    const MenuButton* button = findButton(caption);
    if (button == nullptr) {
        error = "no menu button '" + std::string(caption) + "' (Wave, Edit, Mode)";
        return false;
    }
    // Refuses both "Wave" and "Wave/" before anything is clicked.
    if (slash == std::string_view::npos || slash + 1 == path.size()) {
        error = "name an item below '" + std::string(caption) + "', or '-' to dismiss the menu";
        return false;
    }
    const std::string_view below = path.substr(slash + 1);
    bool resolved = false;
    std::string reason;
    const TrackedMenu* shown = clickMenuButton(editor, *button, [&](const MenuCopy& menu) {
        int32_t id = 0;
        resolved = resolveBelow(menu, below, std::string(caption), id, reason);
        // An unresolved path answers 0, which dismisses the menu. A path ending in '-' also
        // answers 0 but counts as resolved.
        return resolved ? id : 0;
    });
    // Tested before resolved: if no menu came up, the chooser had nothing to look at and reason is
    // still empty.
    if (shown == nullptr) {
        error = "the panel showed no menu for '" + std::string(caption) + "'";
        return false;
    }
    if (!resolved) {
        error = reason;
        return false;
    }
    return true;
}

// Works from the copy of the menu kept by the window, with no chooser installed. If no menu came
// up, the list is empty.
std::vector<std::string> presetNames(EditorSession& editor) {
    std::vector<std::string> names;
    const TrackedMenu* shown = clickMenuButton(editor, kMenuButtons[0], nullptr);
    if (shown != nullptr) {
        for (const MenuItemCopy* item : presetItems(shown->items)) {
            names.push_back(item->text);
        }
    }
    return names;
}

bool loadPreset(EditorSession& editor, std::string_view name, std::string& error,
                std::string* loaded) {
    bool found = false;
    std::string known;
    const TrackedMenu* shown = clickMenuButton(editor, kMenuButtons[0], [&](const MenuCopy& menu) {
        const std::vector<const MenuItemCopy*> items = presetItems(menu);
        // The exact caption first, so that only a miss falls back on case.
        const MenuItemCopy* chosen = nullptr;
        for (const MenuItemCopy* item : items) {
            if (item->text == name) {
                chosen = item;
                break;
            }
            // Keeps the first match that differs in case while the loop goes on looking for an
            // exact one. For "bell" among "Bell" and "bell", "Bell" is held and then replaced by
            // "bell".
            if (chosen == nullptr && sameIgnoringCase(item->text, name)) {
                chosen = item;
            }
        }
        if (chosen != nullptr) {
            found = true;
            // Written only on a match, so the caller's string is unchanged after a failure.
            if (loaded != nullptr) {
                *loaded = chosen->text;
            }
            return chosen->id;
        }
        // The item pointers are good only while the chooser runs, so the captions are copied out
        // for the error message.
        known = joinNames(items);
        return 0;
    });
    if (shown == nullptr) {
        error = "the panel showed no Wave menu";
        return false;
    }
    if (!found) {
        error = "no preset '" + std::string(name) + "' in the Wave menu (" + known + ")";
        return false;
    }
    return true;
}

bool chooseDisplayStyle(EditorSession& editor, int32_t style, std::string& error) {
    // Stands as the error unless the loop finds the submenu and replaces it or succeeds.
    std::string reason = "no Display submenu in the Mode menu";
    bool chosen = false;
    const TrackedMenu* shown = clickMenuButton(editor, kMenuButtons[2], [&](const MenuCopy& menu) {
        for (const MenuItemCopy& item : menu) {
            if (!item.opensSubmenu() || item.text != kDisplaySubmenu) {
                continue;
            }
            std::vector<const MenuItemCopy*> styles;
            collectCommands(item.submenu, styles);
            // Styles count from 1, so style 1 is styles[0]; 0, negative numbers and those past the
            // end dismiss the menu with a reason.
            if (style < 1 || style > static_cast<int32_t>(styles.size())) {
                reason = "Mode/Display has no style " + std::to_string(style);
                return 0;
            }
            chosen = true;
            return styles[static_cast<std::size_t>(style - 1)]->id;
        }
        return 0;
    });
    if (shown == nullptr) {
        error = "the panel showed no Mode menu";
        return false;
    }
    if (!chosen) {
        error = reason;
        return false;
    }
    return true;
}

// Each level is indented by two more spaces. A command shows its id and marks, as in "Reset All
// (12, grayed)", while a submenu shows no id and is followed by its own items.
std::string describeMenu(const MenuCopy& menu, int indent) {
    std::string text;
    const std::string margin(static_cast<std::size_t>(indent) * 2, ' ');
    for (const MenuItemCopy& item : menu) {
        if (item.divider()) {
            text += margin + "----\n";
            continue;
        }
        text += margin + item.text;
        if (item.opensSubmenu()) {
            text += item.grayed() ? "  (grayed)\n" : "\n";
            text += describeMenu(item.submenu, indent + 1);
            continue;
        }
        text += "  (" + std::to_string(item.id);
        text += item.grayed() ? ", grayed" : "";
        text += item.checked() ? ", checked" : "";
        text += ")\n";
    }
    return text;
}

}  // namespace corvane::host
