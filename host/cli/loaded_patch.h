// A module file and the two objects a command plays with.
#pragma once

#include <memory>
#include <string>

#include "core/editor_directory.h"
#include "core/module_library.h"
#include "core/patch.h"

namespace corvane::host {

struct LoadedPatch {
    std::unique_ptr<ModuleLibrary> library;  // outlives the patch
    std::unique_ptr<Patch> patch;

    // Loads the file, enters the editor's directory, and makes and opens
    // both objects; one-line reason on failure.
    bool open(const std::string& modulePath, const AudioSettings& settings,
              EditorDirectory& editorDirectory, std::string& error);
};

}  // namespace corvane::host
