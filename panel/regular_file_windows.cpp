// The wave files on Windows: CreateFileA with FILE_FLAG_OPEN_REPARSE_POINT,
// so that a symbolic link or junction is opened as itself and refused rather
// than followed; GetFileType must call it a disk file (no pipe, console or
// device), and it must be no directory. The handle then goes to the C runtime
// in text mode.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "regular_file.h"

namespace corvane {
namespace {

constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

// The normalized path of the file or directory behind the handle; empty when
// it has none.
std::string finalPathOf(HANDLE handle) {
    std::string path(MAX_PATH, '\0');
    DWORD length = GetFinalPathNameByHandleA(handle, path.data(), static_cast<DWORD>(path.size()),
                                             FILE_NAME_NORMALIZED);
    if (length >= path.size()) {
        path.resize(length + 1);
        length = GetFinalPathNameByHandleA(handle, path.data(), static_cast<DWORD>(path.size()),
                                           FILE_NAME_NORMALIZED);
    }
    if (length == 0 || length >= path.size()) {
        return std::string();
    }
    path.resize(length);
    return path;
}

// Whether the file behind the handle is the current directory's entry of that
// name. A file system that follows a link without showing it as a reparse
// point (wine does so with a Unix symbolic link) gives the path of the link's
// target instead.
bool reachedByItsOwnName(HANDLE handle, const char* name) {
    const HANDLE directory = CreateFileA(".", 0, kShareMode | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::string expected = finalPathOf(directory);
    CloseHandle(directory);
    if (expected.empty()) {
        return false;
    }
    if (expected.back() != '\\') {
        expected += '\\';
    }
    expected += name;
    const std::string actual = finalPathOf(handle);
    return !actual.empty() && lstrcmpiA(actual.c_str(), expected.c_str()) == 0;
}

bool isRegularDiskFile(HANDLE handle, const char* name) {
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) {
        return false;
    }
    constexpr DWORD kNotRegular = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    return (information.dwFileAttributes & kNotRegular) == 0 && reachedByItsOwnName(handle, name);
}

// Hands a checked handle to the C runtime, which then owns it.
std::FILE* streamOf(HANDLE handle, const char* name, int accessFlag, const char* mode) {
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    if (!isRegularDiskFile(handle, name)) {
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

HANDLE openHandle(const char* name, DWORD access, DWORD disposition) {
    return CreateFileA(name, access, kShareMode, nullptr, disposition, kOpenFlags, nullptr);
}

}  // namespace

std::FILE* openRegularFileForReading(const char* name) {
    return streamOf(openHandle(name, GENERIC_READ, OPEN_EXISTING), name, _O_RDONLY, "r");
}

std::FILE* openRegularFileForWriting(const char* name) {
    HANDLE handle = openHandle(name, GENERIC_WRITE, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        // CREATE_NEW fails on any entry that holds the name, a dangling link
        // included, so nothing is made where a link points.
        handle = openHandle(name, GENERIC_WRITE, CREATE_NEW);
    }
    // Emptied only after the check, rather than by the open.
    if (handle != INVALID_HANDLE_VALUE && isRegularDiskFile(handle, name) &&
        !SetEndOfFile(handle)) {
        CloseHandle(handle);
        return nullptr;
    }
    return streamOf(handle, name, _O_WRONLY, "w");
}

}  // namespace corvane
