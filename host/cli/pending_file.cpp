// Temporary file beside the target, renamed into place when complete.
#include "cli/pending_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace corvane::host {

// Data is written to a hidden neighbour of the target, made by create, and takes the target's name
// only through the rename in commit. temporary_ is non-empty while such a file is waiting, and
// descriptor_ is -1 when there is nothing here to close. Each is reset once it is used up, so
// discard can run again from the destructor without touching a committed file.
std::string PendingFile::failure(const std::string& target, const std::string& reason) {
    return "cannot write output file '" + target + "': " + reason;
}

PendingFile::~PendingFile() {
    discard();
}

bool PendingFile::create(const std::string& target, std::string& error) {
    struct stat status;
    if (stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = failure(target, "it is a directory");
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Same directory as the target, because rename cannot cross file systems: out/a.wav gives
    // out/.a.wav.XXXXXX, and a.wav gives ./.a.wav.XXXXXX.
    std::string pattern = directory + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable, terminated buffer.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    descriptor_ = mkstemp(path.data());
    if (descriptor_ < 0) {
        error = failure(target, std::strerror(errno));
        return false;
    }
    temporary_ = path.data();
    target_ = target;
    // mkstemp makes the file private; give it the usual permissions.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);
    return true;
}

// Only the closing passes to the caller; the temporary file is still renamed or removed here.
int PendingFile::takeDescriptor() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

bool PendingFile::commit(std::string& error) {
    if (temporary_.empty()) {
        error = failure(target_, "the file is not open");
        return false;
    }
    if (descriptor_ >= 0) {
        // A delayed write error may surface only at close, so the rename has to wait for its
        // result.
        const int closed = close(descriptor_);
        descriptor_ = -1;
        if (closed != 0) {
            error = failure(target_, std::strerror(errno));
            discard();
            return false;
        }
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = failure(target_, std::strerror(errno));
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void PendingFile::discard() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace corvane::host
