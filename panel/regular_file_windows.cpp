// The wave files on Windows: CreateFileA with FILE_FLAG_OPEN_REPARSE_POINT,
// so that a symbolic link or junction is opened as itself and refused rather
// than followed; GetFileType must call it a disk file (no pipe, console or
// device), and it must be no directory. The handle then goes to the C runtime
// in text mode.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "regular_file.h"

namespace corvane {
namespace {

constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

bool isRegularDiskFile(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) {
        return false;
    }
    constexpr DWORD kNotRegular = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    return (information.dwFileAttributes & kNotRegular) == 0;
}

// Hands a checked handle to the C runtime, which then owns it.
std::FILE* streamOf(HANDLE handle, int accessFlag, const char* mode) {
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    if (!isRegularDiskFile(handle)) {
        CloseHandle(handle);
        return nullptr;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), accessFlag | _O_TEXT);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, mode);
    if (file == nullptr) {
        _close(descriptor);
    }
    return file;
}

}  // namespace

std::FILE* openRegularFileForReading(const char* name) {
    return streamOf(
        CreateFileA(name, GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING, kOpenFlags, nullptr),
        _O_RDONLY, "r");
}

std::FILE* openRegularFileForWriting(const char* name) {
    // Opened without truncation and emptied only after the check.
    const HANDLE handle =
        CreateFileA(name, GENERIC_WRITE, kShareMode, nullptr, OPEN_ALWAYS, kOpenFlags, nullptr);
    if (handle != INVALID_HANDLE_VALUE && isRegularDiskFile(handle) && !SetEndOfFile(handle)) {
        CloseHandle(handle);
        return nullptr;
    }
    return streamOf(handle, _O_WRONLY, "w");
}

}  // namespace corvane
