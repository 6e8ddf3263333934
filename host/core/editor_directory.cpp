// Opening and entering the editor's directory without following a link
// planted under the default name.
#include "core/editor_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace corvane::host {
namespace {

constexpr const char* kStateFolder = "corvane";
constexpr mode_t kPrivateMode = 0700;

// Shared by the whole process: enter sets it once and fromStartingDirectory reads it.
std::string startingDirectory;  // empty until a directory is entered

std::string failure(const std::string& path, const std::string& reason) {
    return "editor directory '" + path + "': " + reason;
}

// Each missing directory of an absolute path, made private.
bool makeDirectories(const std::string& path, std::string& reason) {
    // The search starts at 1 so that the root slash yields no empty prefix. "/home/u/state" is
    // made as "/home", "/home/u", then the whole path on the pass where no further slash is found.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // An existing name is accepted as it is, with its mode unchanged and even if it is no
        // directory; in that case the next mkdir or the later open fails.
        if (mkdir(prefix.c_str(), kPrivateMode) != 0 && errno != EEXIST) {
            reason = std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

}  // namespace

EditorDirectory::~EditorDirectory() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
EditorDirectory::EditorDirectory(EditorDirectory&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

EditorDirectory& EditorDirectory::operator=(EditorDirectory&& other) noexcept {
    // Without this test, moving an object onto itself would close the descriptor and then keep its
    // number.
    if (this != &other) {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

// A variable that is unset, empty or relative is passed over, so XDG_STATE_HOME set to "state"
// falls through to HOME.
std::string defaultEditorDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/" + kStateFolder;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/" + kStateFolder;
    }
    return std::string();
}

bool EditorDirectory::open(const std::string& named, std::string& error) {
    const bool chosen = !named.empty();
    path_ = chosen ? named : defaultEditorDirectory();
    if (path_.empty()) {
        error = "no editor directory: neither XDG_STATE_HOME nor HOME names one";
        return false;
    }
    std::string reason;
    // Directories are made only on the default path; one the user names has to exist already.
    if (!chosen && !makeDirectories(path_, reason)) {
        error = failure(path_, reason);
        return false;
    }
    // The default is opened without following a link at its last name.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (chosen ? 0 : O_NOFOLLOW);
    const int descriptor = ::open(path_.c_str(), flags);
    const char* refused = chosen ? "not a directory" : "not a directory of this user";
    if (descriptor < 0) {
        // A link refused by O_NOFOLLOW or a plain file gets the fixed wording; other errors, such
        // as missing permission, keep the system's own text. errno must be read before another
        // call can change it.
        const bool notDirectory = errno == ELOOP || errno == ENOTDIR;
        error = failure(path_, notDirectory ? refused : std::strerror(errno));
        return false;
    }
    struct stat status;
    // The checks are made on the open descriptor, not on the path, so they concern the very
    // directory that enter changes into, even if the name is pointed elsewhere meanwhile.
    // Ownership matters only for the default directory.
    if (fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode) ||
        (!chosen && status.st_uid != geteuid())) {
        close(descriptor);
        error = failure(path_, refused);
        return false;
    }
    // An earlier directory is given up only once the new one has passed every check.
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    descriptor_ = descriptor;
    return true;
}

bool EditorDirectory::enter(std::string& error) {
    char here[PATH_MAX];
    // Asked before fchdir, because afterwards the directory the program started in could no longer
    // be told.
    if (getcwd(here, sizeof here) == nullptr) {
        error = std::string("cannot tell the current directory: ") + std::strerror(errno);
        return false;
    }
    if (descriptor_ < 0 || fchdir(descriptor_) != 0) {
        error = failure(path_, descriptor_ < 0 ? "not opened" : std::strerror(errno));
        return false;
    }
    // Only the first successful entry is remembered. Starting in "/work" and entering two
    // directories in turn still leaves "/work" here.
    if (startingDirectory.empty()) {
        startingDirectory = here;
    }
    return true;
}

// Before any entry a relative path is already right and comes back unchanged. After starting in
// "/work", "out.wav" becomes "/work/out.wav".
std::string fromStartingDirectory(const std::string& path) {
    if (startingDirectory.empty() || path.empty() || path[0] == '/') {
        return path;
    }
    return startingDirectory + "/" + path;
}

OptionInfo editorDirectoryOption() {
    return {"--editor-dir", "DIR",
            "the editor's wave files go here (default ${XDG_STATE_HOME:-~/.local/state}/corvane)"};
}

bool readEditorDirectory(const ParsedArguments& arguments, EditorDirectory& directory,
                         std::string& error) {
    const std::string* named = arguments.value("--editor-dir");
    // "--editor-dir=" arrives here as an empty value. It has to be refused, since open takes an
    // empty name as the request for the default.
    if (named != nullptr && named->empty()) {
        error = "--editor-dir: the directory is empty";
        return false;
    }
    return directory.open(named == nullptr ? std::string() : *named, error);
}

}  // namespace corvane::host
