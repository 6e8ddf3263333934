// Loads a module file and joins its two objects.
#include "cli/loaded_patch.h"

namespace corvane::host {

bool LoadedPatch::open(const std::string& modulePath, const AudioSettings& settings,
                       EditorDirectory& editorDirectory, std::string& error) {
    library = ModuleLibrary::open(modulePath, error);
    if (library == nullptr || !editorDirectory.enter(error)) {
        return false;
    }
    patch = Patch::create(library->entryPoints(), settings, error);
    return patch != nullptr;
}

}  // namespace corvane::host
