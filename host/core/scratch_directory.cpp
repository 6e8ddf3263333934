// Temporary current directories for checks that touch files.
#include "core/scratch_directory.h"

#include <chrono>
#include <system_error>

namespace corvane::host {

ScratchDirectory::ScratchDirectory(const std::string& purpose) {
    namespace fs = std::filesystem;
    std::error_code error;
    previous_ = fs::current_path(error);
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path(error) /
            ("corvane-" + purpose + "-" + std::to_string(stamp) + "-" + std::to_string(attempt));
        // False covers both a name already taken and a failure, so the next attempt number is
        // tried. After 100 misses path_ stays empty and ready() is false.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate;
            fs::current_path(path_, error);
            return;
        }
    }
}

ScratchDirectory::~ScratchDirectory() {
    namespace fs = std::filesystem;
    std::error_code error;
    // Leaving the directory comes first, since Windows does not remove a directory that is a
    // process's current one.
    fs::current_path(previous_, error);
    if (!path_.empty()) {
        // Owner rights are put back because a check may have taken them away, which would block
        // listing or deleting. Each subfolder gets its rights before the iterator steps into it.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        fs::remove_all(path_, error);
    }
}

}  // namespace corvane::host
