// Module file loading: the file checked, then dlopen/dlsym on Linux;
// LoadLibraryA/GetProcAddress on Windows.
#include "core/module_library.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/module_file_check.h"
#endif

namespace corvane::host {
namespace {

#ifndef _WIN32
std::string descriptorName(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}
#endif

#ifdef _WIN32

LoadedFile loadFile(const std::string& path, std::string& error) {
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
    if (handle == nullptr) {
        error = "cannot load module '" + path + "' (Windows error " +
                std::to_string(static_cast<unsigned long>(GetLastError())) + ")";
    }
    return {reinterpret_cast<void*>(handle)};
}

// Null means the export is absent; open turns that into its error text.
void* findExport(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void unloadFile(const LoadedFile& file) {
    FreeLibrary(static_cast<HMODULE>(file.handle));
}

#else

// Checks and loads the same open file: the loader is given the descriptor's
// name, so nothing can put another file in its place between the two. The
// descriptor stays open while the library is loaded, since the loader knows
// the library by that name and would hand it out again for a new file that
// got the same number.
LoadedFile loadFile(const std::string& path, std::string& error) {
    const std::string refused = "cannot load module '" + path + "': ";
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = refused + std::strerror(errno);
        return {};
    }
    const std::string fault = libraryFileFault(descriptor);
    if (!fault.empty()) {
        ::close(descriptor);
        error = refused + fault;
        return {};
    }
    const std::string loaderName = descriptorName(descriptor);
    void* handle = dlopen(loaderName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* message = dlerror();
        std::string reason = message != nullptr ? message : "unknown reason";
        // dlerror names the file first, by the name the loader was given.
        if (reason.compare(0, loaderName.size() + 2, loaderName + ": ") == 0) {
            reason.erase(0, loaderName.size() + 2);
        }
        ::close(descriptor);
        error = refused + reason;
        return {};
    }
    return {handle, descriptor};
}

void* findExport(void* handle, const char* name) {
    return dlsym(handle, name);
}

void unloadFile(const LoadedFile& file) {
    dlclose(file.handle);
    // A library that stays loaded (another holder, or one the loader never
    // unloads) keeps its name, so it keeps its descriptor too.
    const std::string loaderName = descriptorName(file.descriptor);
    void* stillLoaded = dlopen(loaderName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (stillLoaded != nullptr) {
        dlclose(stillLoaded);
        return;
    }
    ::close(file.descriptor);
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
    const LoadedFile file = loadFile(path, error);
    if (file.handle == nullptr) {
        return nullptr;
    }
    void* handle = file.handle;
    ModuleEntryPoints entryPoints;
    entryPoints.getModuleProperties = reinterpret_cast<GetModulePropertiesFunction>(
        findExport(handle, CORVANE_GET_MODULE_PROPERTIES_NAME));
    entryPoints.makeModule =
        reinterpret_cast<MakeModuleFunction>(findExport(handle, CORVANE_MAKE_MODULE_NAME));
    const char* missing =
        entryPoints.getModuleProperties == nullptr
            ? CORVANE_GET_MODULE_PROPERTIES_NAME
            : (entryPoints.makeModule == nullptr ? CORVANE_MAKE_MODULE_NAME : nullptr);
    if (missing != nullptr) {
        unloadFile(file);
        error = "module '" + path + "' does not export " + missing;
        return nullptr;
    }
    std::unique_ptr<ModuleLibrary> library(new ModuleLibrary(path, file, entryPoints));
    library->properties_ = askProperties(entryPoints.getModuleProperties);
    if (library->properties_.result == 0) {
        error = "module '" + path + "' describes no module at index 0";
        return nullptr;
    }
    return library;
}

ModuleLibrary::ModuleLibrary(std::string path, LoadedFile file, ModuleEntryPoints entryPoints)
    : path_(std::move(path)), file_(file), entryPoints_(entryPoints) {}

ModuleLibrary::~ModuleLibrary() {
    unloadFile(file_);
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
