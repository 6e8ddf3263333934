// Any bytes as a library file: the check either names a fault or accepts,
// and it reads only bytes it has found inside the file, whatever sizes and
// offsets the headers claim.
#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/module_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const corvane::host::ReadBytes read = [data, size](std::uint64_t offset, void* into,
                                                       std::size_t length) {
        if (offset > size || length > size - offset) {
            std::abort();
        }
        std::memcpy(into, data + offset, length);
        return true;
    };
    // Both classes, whatever this build is.
    for (const corvane::host::ElfTarget target : {corvane::host::ElfTarget{ELFCLASS64, EM_X86_64},
                                                  corvane::host::ElfTarget{ELFCLASS32, EM_386}}) {
        const std::string fault = corvane::host::elfLibraryFault(size, read, target);
        if (fault.find('\n') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
