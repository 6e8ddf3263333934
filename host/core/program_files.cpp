// The running program's own file, read from the system.
#include "core/program_files.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

namespace corvane::host {
namespace {

// Being able to open the file for reading is the test, so one without read permission counts as
// absent.
bool fileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.find_last_of("/\\");
    // The slash stays on, so a name can be appended directly. Without a slash the folder is empty,
    // and the name is then relative to the current directory.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

std::string programFile() {
#ifdef _WIN32
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, which is treated as unknown.
    return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
#else
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero and returns -1 on failure, so the string is built from
    // the length.
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
#endif
}

std::string besideProgram(const std::string& name) {
    return folderOf(programFile()) + name;
}

std::string defaultModulePath() {
    const std::string beside = besideProgram(kModuleFileName);
    if (fileExists(beside)) {
        return beside;
    }
    const std::string programs = folderOf(programFile());
    // The trailing slash has to go before folderOf can climb a level: "/opt/bin/" becomes
    // "/opt/bin", then "/opt/". A lone "/" or an empty folder stays as it is.
    const std::string prefix =
        programs.size() > 1 ? folderOf(programs.substr(0, programs.size() - 1)) : programs;
    const std::string installed = prefix + kInstalledModuleFolder + kModuleFileName;
    return fileExists(installed) ? installed : beside;
}

}  // namespace corvane::host
