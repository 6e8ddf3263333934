// Loads a module file the way a host does and finds its two exports.
#pragma once

#include <corvane/module_properties.h>

#include <memory>
#include <string>

namespace corvane::host {

// The two functions a module file offers; everything else goes through the
// records that makeModule returns.
struct ModuleEntryPoints {
    GetModulePropertiesFunction getModuleProperties = nullptr;
    MakeModuleFunction makeModule = nullptr;
};

// What getModuleProperties(0) reports, copied out of the library's texts.
struct ModuleInfo {
    int32_t result = 0;
    std::string name;
    std::string identifier;
    bool identifierIsName = false;  // the library handed out one pointer for both
    std::string aboutText;
    int32_t propertyFlags = 0;
    int32_t propertyCode = 0;
};

// A loaded library: the system's handle, and on Linux the open file it was
// loaded from (-1 elsewhere).
struct LoadedFile {
    void* handle = nullptr;
    int descriptor = -1;
};

class ModuleLibrary {
  public:
    // Loads the file, finds the exports and asks getModuleProperties(0),
    // before anything is made. Null with a one-line reason when the file does
    // not load, lacks an export or describes no module at index 0. On Linux
    // the file is opened once, refused unless it is a complete shared library
    // for this machine (module_file_check.h), and that open file is loaded. On Windows a Unix path
    // that does not load as given is tried again on drive Z:, where wine maps the Unix file system.
    static std::unique_ptr<ModuleLibrary> open(const std::string& path, std::string& error);

    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    const std::string& path() const { return path_; }
    const ModuleEntryPoints& entryPoints() const { return entryPoints_; }

    // What getModuleProperties(0) filled into a record the host cleared first.
    const ModuleInfo& properties() const { return properties_; }

  private:
    ModuleLibrary(std::string path, LoadedFile file, ModuleEntryPoints entryPoints);
    static ModuleInfo askProperties(GetModulePropertiesFunction getModuleProperties);

    std::string path_;
    LoadedFile file_;
    ModuleEntryPoints entryPoints_;
    ModuleInfo properties_;
};

}  // namespace corvane::host
