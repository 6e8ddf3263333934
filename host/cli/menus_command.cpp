// corvane-host menus: the three pop-up menus as the module builds them, or
// the names of its presets.
#include <iostream>

#include "cli/commands.h"
#include "cli/loaded_patch.h"
#include "cli/option_values.h"
#include "core/panel_menus.h"

namespace corvane::host {

// Loads the module, opens its editor and prints either the preset names or the menus behind the
// panel's buttons. Option errors end the run with kExitUsage before the module is loaded; later
// ones return kExitFailure. With --presets the names go out one a line and the button loop is not
// reached.
int runMenus(const ParsedArguments& arguments, const ProgramContext& context) {
    std::string path;
    EditorDirectory editorDirectory;
    std::string error;
    if (!readModulePath(arguments, 0, context, path, error) ||
        !readEditorDirectory(arguments, editorDirectory, error)) {
        printError("menus: " + error);
        return kExitUsage;
    }
    LoadedPatch loaded;
    if (!loaded.open(path, AudioSettings(), editorDirectory, error)) {
        printError("menus: " + error);
        return kExitFailure;
    }
    EditorSession& editor = loaded.patch->editor();
    if (arguments.has("--presets")) {
        for (const std::string& name : presetNames(editor)) {
            std::cout << name << "\n";
        }
        return kExitSuccess;
    }
    for (const MenuButton& button : kMenuButtons) {
        // Dismissed at once: the printout changes nothing.
        const TrackedMenu* shown = clickMenuButton(editor, button, nullptr);
        // Menus are printed as the loop goes, so a button that shows none ends the run with those
        // before it already written.
        if (shown == nullptr) {
            printError("menus: the panel showed no menu for '" + std::string(button.caption) + "'");
            return kExitFailure;
        }
        std::cout << button.caption << "\n" << describeMenu(shown->items, 1);
    }
    return kExitSuccess;
}

}  // namespace corvane::host
