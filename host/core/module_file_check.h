// Whether a file is a complete shared library for this machine, read from
// its ELF headers before the system loader maps it: the loader maps every
// loadable segment as the headers say, and touching a page past the end of
// a cut file ends the program with SIGBUS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane::host {

// The ELF class (ELFCLASS32/64) and machine (EM_...) a library must have to
// load into this program.
struct ElfTarget {
    unsigned char elfClass = 0;
    std::uint16_t machine = 0;
};

// The class and machine of this build.
ElfTarget thisMachine();

// Fills `length` bytes from `offset` of the file; false when it cannot.
using ReadBytes = std::function<bool(std::uint64_t offset, void* into, std::size_t length)>;

// What is wrong with a file of `fileSize` bytes, as one line ("truncated:
// segment 2 ends at byte 114080 of a 100000-byte file"); empty when its
// headers describe a shared library for `target` that lies inside the file.
std::string elfLibraryFault(std::uint64_t fileSize, const ReadBytes& read,
                            const ElfTarget& target = thisMachine());

// The same for an open file, through its descriptor: also refuses what is
// not a regular file. The descriptor's position is left as it was.
std::string libraryFileFault(int descriptor, const ElfTarget& target = thisMachine());

}  // namespace corvane::host
