// Into the editor's directory and back, by descriptor, so that a renamed or
// unreachable path cannot strand the host elsewhere.
#include "lv2/ui/editor_directory_scope.h"

#include <fcntl.h>
#include <unistd.h>

namespace corvane::lv2 {

EditorDirectoryScope::EditorDirectoryScope(const std::string& directory) {
    if (directory.empty()) {
        return;
    }
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous_ >= 0 && ::chdir(directory.c_str()) != 0) {
        ::close(previous_);
        previous_ = -1;
    }
}

EditorDirectoryScope::~EditorDirectoryScope() {
    if (previous_ >= 0) {
        if (::fchdir(previous_) != 0) {
            // Nothing better to do from a destructor: the host keeps the
            // editor's directory as its current one.
        }
        ::close(previous_);
    }
}

}  // namespace corvane::lv2
