// The wave files on POSIX: open with O_NOFOLLOW and O_NONBLOCK, so that a
// link fails and a FIFO neither blocks nor is written, then fstat for a
// regular file before anything is read or emptied.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regular_file.h"

namespace corvane {
namespace {

constexpr int kGuardFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less the process's umask, as fopen makes it

bool isRegularFile(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// Hands a checked descriptor to stdio, which then owns it.
std::FILE* streamOf(int descriptor, const char* mode) {
    if (descriptor < 0) {
        return nullptr;
    }
    if (!isRegularFile(descriptor)) {
        close(descriptor);
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, mode);
    if (file == nullptr) {
        close(descriptor);
    }
    return file;
}

}  // namespace

std::FILE* openRegularFileForReading(const char* name) {
    return streamOf(open(name, O_RDONLY | kGuardFlags), "r");
}

std::FILE* openRegularFileForWriting(const char* name) {
    // Emptied here rather than by O_TRUNC, which would act before the check.
    std::FILE* file = streamOf(open(name, O_WRONLY | O_CREAT | kGuardFlags, kNewFileMode), "w");
    if (file != nullptr && ftruncate(fileno(file), 0) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace corvane
