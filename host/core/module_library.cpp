// Module file loading: dlopen/dlsym on Linux, LoadLibraryA/GetProcAddress on Windows.
#include "core/module_library.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace corvane::host {
namespace {

#ifdef _WIN32

// A path starting with '/' that fails as given gets a second try, so "/opt/m.dll" is retried as
// "Z:\opt\m.dll".
void* loadFile(const std::string& path, std::string& error) {
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr && !path.empty() && path[0] == '/') {
        // Wine maps the Unix root to drive Z:.
        std::string onDriveZ = "Z:" + path;
        for (char& character : onDriveZ) {
            if (character == '/') {
                character = '\\';
            }
        }
        handle = LoadLibraryA(onDriveZ.c_str());
    }
    // The message quotes the path as the caller wrote it, even when the drive Z: form was the last
    // one tried.
    if (handle == nullptr) {
        error = "cannot load module '" + path + "' (Windows error " +
                std::to_string(static_cast<unsigned long>(GetLastError())) + ")";
    }
    return reinterpret_cast<void*>(handle);
}

// Null means the export is absent; open turns that into its error text.
void* findExport(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void unloadFile(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

#else

void* loadFile(const std::string& path, std::string& error) {
    // A bare file name is a file in the current directory, not a name for the
    // library search path.
    const std::string filePath = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves the undefined function symbols here, so a missing dependency fails the
    // load instead of a later call into the module. RTLD_LOCAL keeps the module's symbols from
    // satisfying those of libraries loaded afterwards.
    void* handle = dlopen(filePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its state when read and may reuse its buffer, so it is called once and
        // the text copied.
        const char* message = dlerror();
        std::string reason = message != nullptr ? message : "unknown reason";
        // dlerror names the file first; the message names it already.
        if (reason.compare(0, filePath.size() + 2, filePath + ": ") == 0) {
            // For "a.so" the prefix is "./a.so: ", which is 6 + 2 = 8 characters.
            reason.erase(0, filePath.size() + 2);
        }
        error = "cannot load module '" + path + "': " + reason;
    }
    return handle;
}

void* findExport(void* handle, const char* name) {
    return dlsym(handle, name);
}

void unloadFile(void* handle) {
    dlclose(handle);
}

#endif

// Building a std::string from a null pointer is undefined, so a text the module left null becomes
// an empty string.
std::string copyText(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no module file given";
        return nullptr;
    }
    void* handle = loadFile(path, error);
    if (handle == nullptr) {
        return nullptr;
    }
    ModuleEntryPoints entryPoints;
    entryPoints.getModuleProperties = reinterpret_cast<GetModulePropertiesFunction>(
        findExport(handle, CORVANE_GET_MODULE_PROPERTIES_NAME));
    entryPoints.makeModule =
        reinterpret_cast<MakeModuleFunction>(findExport(handle, CORVANE_MAKE_MODULE_NAME));
    // If both exports are absent, the message names just the first.
    const char* missing =
        entryPoints.getModuleProperties == nullptr
            ? CORVANE_GET_MODULE_PROPERTIES_NAME
            : (entryPoints.makeModule == nullptr ? CORVANE_MAKE_MODULE_NAME : nullptr);
    // No ModuleLibrary owns the handle yet, so this path has to unload the file itself.
    if (missing != nullptr) {
        unloadFile(handle);
        error = "module '" + path + "' does not export " + missing;
        return nullptr;
    }
    // From here the destructor unloads the file, including on the failure return below. The
    // constructor is private, which rules out std::make_unique.
    std::unique_ptr<ModuleLibrary> library(new ModuleLibrary(path, handle, entryPoints));
    library->properties_ = askProperties(entryPoints.getModuleProperties);
    if (library->properties_.result == 0) {
        error = "module '" + path + "' describes no module at index 0";
        return nullptr;
    }
    return library;
}

// Takes over the handle, which open has already checked for null.
ModuleLibrary::ModuleLibrary(std::string path, void* handle, ModuleEntryPoints entryPoints)
    : path_(std::move(path)), handle_(handle), entryPoints_(entryPoints) {}

// The function pointers in entryPoints_, and copies of them, must not be called after this.
ModuleLibrary::~ModuleLibrary() {
    unloadFile(handle_);
}

ModuleInfo ModuleLibrary::askProperties(GetModulePropertiesFunction getModuleProperties) {
    ModuleProperties record;
    // Fields the module leaves untouched then read as null or 0 instead of stack garbage.
    std::memset(&record, 0, sizeof record);
    ModuleInfo info;
    info.result = getModuleProperties(0, &record);
    info.name = copyText(record.name);
    info.identifier = copyText(record.identifier);
    // Compares addresses, not characters: equal texts stored in two places give false, and so do
    // two null pointers. It must be taken from the record, since the copies no longer show it.
    info.identifierIsName = record.name != nullptr && record.name == record.identifier;
    info.aboutText = copyText(record.aboutText);
    info.propertyFlags = record.propertyFlags;
    info.propertyCode = record.propertyCode;
    return info;
}

}  // namespace corvane::host
