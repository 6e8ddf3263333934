// Working the panel's menus as a player does: a click on a button of the
// menu strip, then a choice in the pop-up menu the module tracks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor_session.h"
#include "core/menu_window.h"

namespace corvane::host {

struct MenuButton {
    std::string_view caption;
    int32_t x;  // the button's centre in the strip, panel pixels
};

constexpr int32_t kMenuButtonRow = 6;
constexpr MenuButton kMenuButtons[] = {{"Wave", 18}, {"Edit", 56}, {"Mode", 94}};

// Presses and releases the button; the menu the module tracks is answered by
// choose. Null when no menu came up (the session has no window to show it in).
const TrackedMenu* clickMenuButton(EditorSession& editor, const MenuButton& button,
                                   const MenuWindow::Chooser& choose);

// "Edit/Harmonics/Reset All": the button's caption, then the captions down to
// the item; "Wave/-" (or a submenu followed by "/-") dismisses the menu.
// Fails with a one-line reason, the menu dismissed, when the path names no
// item, a grayed one, or a submenu.
bool chooseMenuPath(EditorSession& editor, std::string_view path, std::string& error);

// The id at the end of a path below a menu's top ("Harmonics/Reset All");
// 0 for a dismissal.
bool resolveMenuPath(const MenuCopy& menu, std::string_view path, int32_t& id, std::string& error);

// The presets of the Wave menu, by their captions, in the order of their ids.
std::vector<std::string> presetNames(EditorSession& editor);
// Chooses the preset of that caption, or else the one that differs only in
// case; loaded, when given, receives the caption as the menu spells it.
bool loadPreset(EditorSession& editor, std::string_view name, std::string& error,
                std::string* loaded = nullptr);

// Chooses the style-th item of Mode/Display (1 to 5).
bool chooseDisplayStyle(EditorSession& editor, int32_t style, std::string& error);

// The menu as an indented list: one item a line, dividers as "----", with the
// id and the marks "grayed" and "checked".
std::string describeMenu(const MenuCopy& menu, int indent = 0);

}  // namespace corvane::host
