// Output files: written in place for devices and pipes, replaced only when
// complete for regular files.
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/interrupt_cleanup.h"
#include "core/editor_directory.h"

namespace corvane::host {
namespace {

// Collects output in a buffer and sends it either straight to a descriptor or to a temporary file
// that takes the target's name at the end. open picks the way from what stands under the name,
// write fills the buffer, and commit flushes, places and closes. kind_ carries the choice from
// open to commit, and directory_ stays open between them so that names are resolved in the same
// directory throughout. A failed commit, a new open or the destructor goes through discard, which
// drops what was not placed; bytes already written to a direct target stay there.
constexpr std::size_t kBufferBytes = 256 * 1024;
constexpr int kMaxLinkHops = 40;  // as the kernel allows before ELOOP
constexpr int kNameAttempts = 100;
// Short and fixed, so that it fits wherever the target's own name fits.
constexpr char kTemporaryPrefix[] = ".corvane-";
constexpr std::size_t kTemporaryRandomChars = 8;
// Set to take the named temporary path even where unnamed files work.
constexpr const char* kNamedTemporaryVariable = "CORVANE_HOST_NAMED_TEMPORARY";

// Builds 17 characters: the nine of the prefix and eight from an alphabet of 36. A byte of 255
// gives 255 % 36 = 3, the letter d. Names can repeat, so callers create them exclusively and try
// again on EEXIST.
std::string temporaryName() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned counter = 0;
    unsigned char random[kTemporaryRandomChars] = {};
    // GRND_NONBLOCK makes the call fail rather than wait while the system's random pool is not
    // ready; the process id and the counter then stand in.
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Distinct enough: the name is still created exclusively.
        const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<unsigned char>(mix >> (i * 4));
        }
    }
    std::string name = kTemporaryPrefix;
    for (const unsigned char byte : random) {
        name += kAlphabet[byte % (sizeof kAlphabet - 1)];
    }
    return name;
}

// Keeps the slash, so a name can be appended as it is: "/tmp/out.wav" gives "/tmp/", and "out.wav"
// gives an empty string.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a chain of symbolic links ends at, whether that exists or not.
bool followLinks(std::string path, std::string& resolved, int& failure) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                failure = errno;
                return false;
            }
            resolved = path;
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved = path;
            return true;
        }
        // Some links, such as those in /proc, report a size of 0, hence the floor of 255. readlink
        // adds no terminator, so its returned length marks the end.
        std::vector<char> link(static_cast<std::size_t>(std::max<off_t>(status.st_size, 255)) + 2);
        const ssize_t length = readlink(path.c_str(), link.data(), link.size() - 1);
        if (length < 0) {
            failure = errno;
            return false;
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        // A relative link counts from the directory that holds it: /tmp/a pointing to b/c leads to
        // /tmp/b/c.
        path = next.front() == '/' ? next : directoryOf(path) + next;
    }
    failure = ELOOP;
    return false;
}

// Device and inode together identify a file, so this also matches when standard output was opened
// under another name.
bool isStandardOutput(const struct stat& status) {
    struct stat out;
    return fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == status.st_dev &&
           out.st_ino == status.st_ino;
}

// write may take only part of the bytes, or be interrupted before it takes any; the loop goes on
// from where it stopped. On false, errno still holds the reason for the caller's message.
bool writeAll(int descriptor, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The replacement takes the old file's permission bits, and its owner and
// group where the program may give them (as root).
void keepOwnerAndMode(int descriptor, const struct stat& old) {
    mode_t mode = old.st_mode & 0777;
    // The owner comes before the mode because changing the owner can clear the set-id bits. An old
    // mode of 04755 stays 04755 when fchown succeeds as root, and becomes 0755 otherwise.
    if (geteuid() == 0 && fchown(descriptor, old.st_uid, old.st_gid) == 0) {
        mode = old.st_mode & 07777;  // set-id bits only with the owner they belong to
    }
    fchmod(descriptor, mode);
}

// Gives an unnamed file a name in the directory.
int linkUnnamed(int descriptor, int directory, const std::string& name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    if (linkat(AT_FDCWD, path, directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    // Saved because the second linkat overwrites errno, and the first reason is the one reported
    // unless the name turns out to be taken.
    const int failure = errno;
    if (failure == EEXIST) {
        return failure;
    }
    // Without /proc, the same by the descriptor itself (which needs privilege).
    if (linkat(descriptor, "", directory, name.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    return errno == EEXIST ? EEXIST : failure;
}

}  // namespace

std::string shownOutputName(const std::string& target) {
    return target == OutputFile::kStandardOutputName ? std::string("standard output") : target;
}

OutputFile::~OutputFile() {
    discard();
}

std::string OutputFile::failure(const std::string& reason) const {
    if (target_ == kStandardOutputName) {
        return "cannot write standard output: " + reason;
    }
    return "cannot write output file '" + target_ + "': " + reason;
}

bool OutputFile::open(const std::string& target, std::string& error) {
    // Lets an object be used again: an output still pending from an earlier open is dropped before
    // target_ changes.
    discard();
    target_ = target;
    buffer_.resize(kBufferBytes);
    buffered_ = 0;
    if (target == kStandardOutputName) {
        descriptor_ = STDOUT_FILENO;
        ownsDescriptor_ = false;
        kind_ = Kind::direct;
        return true;
    }
    // The editor's directory may be the current one by now; the user's
    // relative names are taken from where the program was started.
    const std::string located = fromStartingDirectory(target);
    struct stat status;
    const bool exists = stat(located.c_str(), &status) == 0;
    if (exists) {
        if (S_ISDIR(status.st_mode)) {
            error = failure("it is a directory");
            return false;
        }
        // With standard output redirected to this very file, a replacement would take the name
        // away from the file that the program's other output goes to.
        if (isStandardOutput(status)) {
            descriptor_ = STDOUT_FILENO;
            ownsDescriptor_ = false;
            kind_ = Kind::direct;
            return true;
        }
        if (!S_ISREG(status.st_mode)) {
            return openDirect(located, error);
        }
    } else if (errno != ENOENT) {
        error = failure(std::strerror(errno));
        return false;
    }
    std::string path;
    int reason = 0;
    // stat also reports ENOENT for a link whose target is absent. Following the links by hand
    // finds that target's name, so the new file is made there and the link itself survives.
    if (!followLinks(located, path, reason)) {
        error = failure(std::strerror(reason));
        return false;
    }
    return openReplacement(path, exists ? &status : nullptr, error);
}

bool OutputFile::openDirect(const std::string& path, std::string& error) {
    // No O_CREAT, since open comes here only for something that exists. O_NOCTTY keeps a terminal
    // from becoming the program's controlling one.
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) {
        error = failure(std::strerror(errno));
        return false;
    }
    ownsDescriptor_ = true;
    kind_ = Kind::direct;
    return true;
}

bool OutputFile::openReplacement(const std::string& path, const struct stat* existing,
                                 std::string& error) {
    // "/out.wav" splits into "/" and "out.wav", and a bare "out.wav" gets "."; a trailing slash
    // leaves the name empty and is refused below.
    const std::size_t slash = path.rfind('/');
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    if (directory.empty()) {
        directory = "/";
    }
    if (name_.empty() || name_ == "." || name_ == "..") {
        error = failure("it names a directory");
        return false;
    }
    // O_PATH is enough for a directory that only anchors the *at calls, and it does not require
    // read permission on it.
    directory_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory_ < 0) {
        error = failure(std::strerror(errno));
        return false;
    }
    // What the user may not write to is left alone, as a redirection would.
    replacing_ = existing != nullptr;
    // rename asks for rights on the directory, not on the file it replaces, so without this check
    // a read-only file would be replaced. AT_EACCESS tests the effective ids, as a real open
    // would.
    if (replacing_ && faccessat(directory_, name_.c_str(), W_OK, AT_EACCESS) != 0) {
        error = failure(std::strerror(errno));
        closeAll();
        return false;
    }
    if (std::getenv(kNamedTemporaryVariable) == nullptr) {
        descriptor_ = openat(directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    }
    // Failure to get an unnamed file is not reported; whatever the cause, the named way is tried
    // and its error is the one shown.
    if (descriptor_ >= 0) {
        kind_ = Kind::unnamed;
    } else if (!createNamed(error)) {
        closeAll();
        return false;
    }
    if (replacing_) {
        keepOwnerAndMode(descriptor_, *existing);
    }
    return true;
}

bool OutputFile::createNamed(std::string& error) {
    // Held from before the file is created until its cleanup is armed, so that an interrupt in
    // between cannot leave the file behind.
    const InterruptGuard guard;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = temporaryName();
        descriptor_ =
            openat(directory_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            temporaryName_ = name;
            armInterruptCleanup(directory_, name.c_str());
            kind_ = Kind::named;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    error = failure(std::strerror(errno));
    return false;
}

bool OutputFile::write(const void* bytes, std::size_t size, std::string& error) {
    if (kind_ == Kind::closed) {
        error = failure("the file is not open");
        return false;
    }
    const auto* from = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const std::size_t room = buffer_.size() - buffered_;
        const std::size_t taken = std::min(room, size);
        std::memcpy(buffer_.data() + buffered_, from, taken);
        buffered_ += taken;
        from += taken;
        size -= taken;
        // The buffer is emptied as soon as it is full, so each pass of the loop starts with room.
        // What is left below a full buffer waits for commit.
        if (buffered_ == buffer_.size() && !flush(error)) {
            return false;
        }
    }
    return true;
}

bool OutputFile::flush(std::string& error) {
    if (!writeAll(descriptor_, buffer_.data(), buffered_)) {
        error = failure(std::strerror(errno));
        return false;
    }
    buffered_ = 0;
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (kind_ == Kind::closed) {
        error = failure("the file is not open");
        return false;
    }
    if (!flush(error)) {
        discard();
        return false;
    }
    bool placed = true;
    if (kind_ == Kind::unnamed) {
        placed = linkIntoPlace(error);
    } else if (kind_ == Kind::named) {
        placed = renameIntoPlace(error);
    }
    // A close error counts only for a direct target here: an unnamed file already has its name by
    // now, and renameIntoPlace has closed a named one itself.
    if (placed && descriptor_ >= 0 && ownsDescriptor_) {
        const int closed = close(descriptor_);
        descriptor_ = -1;
        if (closed != 0 && kind_ == Kind::direct) {
            error = failure(std::strerror(errno));
            placed = false;
        }
    }
    if (!placed) {
        discard();
        return false;
    }
    kind_ = Kind::closed;
    closeAll();
    return true;
}

bool OutputFile::linkIntoPlace(std::string& error) {
    // An existing target goes straight to the rename below. A new name is linked directly, but if
    // another file took it since open, EEXIST leads to the same rename.
    int failed = replacing_ ? EEXIST : linkUnnamed(descriptor_, directory_, name_);
    if (failed == EEXIST) {
        // A name cannot be taken over by a link: link under a temporary name
        // and rename that over the old file, with the interrupts held off.
        const InterruptGuard guard;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = temporaryName();
            failed = linkUnnamed(descriptor_, directory_, name);
            if (failed == 0) {
                if (renameat(directory_, name.c_str(), directory_, name_.c_str()) != 0) {
                    failed = errno;
                    unlinkat(directory_, name.c_str(), 0);
                }
                break;
            }
            if (failed != EEXIST) {
                break;
            }
        }
    }
    if (failed != 0) {
        error = failure(std::strerror(failed));
        return false;
    }
    return true;
}

bool OutputFile::renameIntoPlace(std::string& error) {
    // Closed before the rename, so that an error reported only at close leaves the old file in
    // place.
    if (close(descriptor_) != 0) {
        descriptor_ = -1;
        error = failure(std::strerror(errno));
        return false;
    }
    descriptor_ = -1;
    const InterruptGuard guard;
    if (renameat(directory_, temporaryName_.c_str(), directory_, name_.c_str()) != 0) {
        error = failure(std::strerror(errno));
        return false;  // discard removes the temporary file
    }
    disarmInterruptCleanup();
    // An empty name tells discard that there is no temporary file left to remove.
    temporaryName_.clear();
    return true;
}

void OutputFile::discard() {
    if (descriptor_ >= 0 && ownsDescriptor_) {
        close(descriptor_);
    }
    descriptor_ = -1;
    // Must come before closeAll, since both the unlink and the armed cleanup work through
    // directory_.
    if (!temporaryName_.empty()) {
        const InterruptGuard guard;
        unlinkat(directory_, temporaryName_.c_str(), 0);
        disarmInterruptCleanup();
        temporaryName_.clear();
    }
    kind_ = Kind::closed;
    closeAll();
}

// Returns the descriptors and flags to their starting values. ownsDescriptor_ goes back to true so
// that a file opened next is closed, even after a use of standard output.
void OutputFile::closeAll() {
    if (descriptor_ >= 0 && ownsDescriptor_) {
        close(descriptor_);
    }
    descriptor_ = -1;
    ownsDescriptor_ = true;
    if (directory_ >= 0) {
        close(directory_);
        directory_ = -1;
    }
    replacing_ = false;
    buffered_ = 0;
}

}  // namespace corvane::host
