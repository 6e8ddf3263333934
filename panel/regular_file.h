// Opening the wave files without harm to the directory they live in: a name
// is used only when it is absent or names a regular file reached without a
// link (a symbolic link or any other reparse point), and nothing waits on a
// FIFO or a device. Anything else fails like a file that cannot be opened.
#pragma once

#include <cstdio>

namespace corvane {

// The file for reading in text mode, or null.
std::FILE* openRegularFileForReading(const char* name);

// The file for writing in text mode, created when absent and emptied only
// once it is known to be a regular file; or null.
std::FILE* openRegularFileForWriting(const char* name);

}  // namespace corvane
