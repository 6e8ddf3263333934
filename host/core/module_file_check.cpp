// ELF header checks of a library file: identification, type, machine, and
// every table and segment the loader reads inside the file.
#include "core/module_file_check.h"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace corvane::host {
namespace {

// The records of one ELF class.
struct Elf32 {
    using Header = Elf32_Ehdr;
    using ProgramHeader = Elf32_Phdr;
    using SectionHeader = Elf32_Shdr;
};

struct Elf64 {
    using Header = Elf64_Ehdr;
    using ProgramHeader = Elf64_Phdr;
    using SectionHeader = Elf64_Shdr;
};

std::string classText(unsigned char elfClass) {
    switch (elfClass) {
        case ELFCLASS32:
            return "32-bit";
        case ELFCLASS64:
            return "64-bit";
        default:
            // The class is an unsigned char, which to_string takes as an int, so a class byte of 0
            // reads "class 0" and not a raw character.
            return "class " + std::to_string(elfClass);
    }
}

std::string machineText(std::uint16_t machine) {
    switch (machine) {
        case EM_386:
            return "i386";
        case EM_X86_64:
            return "x86-64";
        case EM_ARM:
            return "ARM";
        case EM_AARCH64:
            return "AArch64";
        case EM_RISCV:
            return "RISC-V";
        case EM_PPC64:
            return "PowerPC 64";
        default:
            return "machine " + std::to_string(machine);
    }
}

// A shared library (ET_DYN) has no case here, because classFault asks for this text only once it
// has ruled that type out.
std::string typeText(std::uint16_t type) {
    switch (type) {
        case ET_EXEC:
            return "an executable";
        case ET_REL:
            return "an object file";
        case ET_CORE:
            return "a core dump";
        default:
            return "ELF type " + std::to_string(type);
    }
}

// The bytes of a table of `count` entries, held at the largest value
// rather than wrapped around.
std::uint64_t tableBytes(std::uint64_t count, std::uint64_t entry) {
    // The division comes first so that the product is never formed when it would wrap; `entry`
    // must not be zero, and the callers pass the size of a header record. A wrapped product could
    // look small enough to pass inside().
    return count > UINT64_MAX / entry ? UINT64_MAX : count * entry;
}

// Whether `length` bytes from `offset` lie inside the file, without overflow.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
    // The order matters: the subtraction runs only once offset is known not to exceed fileSize, so
    // it cannot wrap. With offset 90, length 20 and a file of 100 bytes, 20 <= 10 fails. A length
    // of zero at the very end of the file passes.
    return offset <= fileSize && length <= fileSize - offset;
}

std::string endsBeyond(const std::string& what, std::uint64_t offset, std::uint64_t length,
                       std::uint64_t fileSize) {
    // An unsigned sum that wraps comes out smaller than offset, which is how the next line notices
    // it: offset 2^64 - 16 with length 32 gives 16.
    const std::uint64_t end = offset + length;
    const std::string endText = end < offset ? "past byte 2^64" : "at byte " + std::to_string(end);
    return "truncated: " + what + " ends " + endText + " of a " + std::to_string(fileSize) +
           "-byte file";
}

// Returns the first fault found, or an empty text. The checks go from the header to the tables it
// points to, since each step relies on fields the earlier ones accepted. Elf must be the class
// named in the identification bytes, or the fields would be read from the wrong offsets.
template <typename Elf>
std::string classFault(std::uint64_t fileSize, const ReadBytes& read, const ElfTarget& target) {
    typename Elf::Header header;
    if (fileSize < sizeof header || !read(0, &header, sizeof header)) {
        return "too short for an ELF header: " + std::to_string(fileSize) + " bytes";
    }
    // Has to come before any wider field is looked at: the records are copied as raw bytes and
    // read in the byte order of this build.
    if (header.e_ident[EI_DATA] != ELFDATA2LSB) {
        return "not a little-endian ELF file";
    }
    if (header.e_machine != target.machine) {
        return "built for " + machineText(header.e_machine) + ", this program runs on " +
               machineText(target.machine);
    }
    if (header.e_type != ET_DYN) {
        return "not a shared library but " + typeText(header.e_type);
    }

    // The first section header holds the counts that do not fit the header.
    std::uint64_t sections = header.e_shnum;
    std::uint64_t segments = header.e_phnum;
    // The header's counts are 16 bits wide. A section count of 0 beside a section table, or a
    // segment count of PN_XNUM, means that the real number stands in section header 0. Without a
    // section table both counts are taken as they are.
    const bool countsInSectionZero = header.e_shoff != 0 && (sections == 0 || segments == PN_XNUM);
    if (countsInSectionZero) {
        typename Elf::SectionHeader first;
        if (header.e_shentsize != sizeof first || !inside(header.e_shoff, sizeof first, fileSize)) {
            return endsBeyond("section header table", header.e_shoff, sizeof first, fileSize);
        }
        if (!read(header.e_shoff, &first, sizeof first)) {
            return "cannot read the section header table";
        }
        if (sections == 0) {
            sections = first.sh_size;
        }
        if (segments == PN_XNUM) {
            segments = first.sh_info;
        }
    }

    typename Elf::ProgramHeader segment;
    if (segments == 0) {
        return "no program header table";
    }
    // The loop below steps by sizeof segment, so a table with entries of another size would be
    // read out of step.
    if (header.e_phentsize != sizeof segment) {
        return "program headers of " + std::to_string(header.e_phentsize) + " bytes, not " +
               std::to_string(sizeof segment);
    }
    // Checking the whole table here keeps the offsets in the loop from overflowing. Nine 64-bit
    // entries of 56 bytes at offset 64 take 504 bytes, so the file needs at least 568.
    if (!inside(header.e_phoff, tableBytes(segments, sizeof segment), fileSize)) {
        return endsBeyond("program header table", header.e_phoff,
                          tableBytes(segments, sizeof segment), fileSize);
    }
    bool loads = false;
    for (std::uint64_t index = 0; index < segments; ++index) {
        if (!read(header.e_phoff + index * sizeof segment, &segment, sizeof segment)) {
            return "cannot read the program header table";
        }
        // Other kinds of segment are passed over, even when they point outside the file.
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) {
            continue;
        }
        loads = loads || segment.p_type == PT_LOAD;
        // The size in the file counts, not p_memsz, which may rightly be larger because the loader
        // fills the rest with zeros. Offset 90000 with 24080 bytes ends at 114080, so a file of
        // 100000 bytes is refused.
        if (!inside(segment.p_offset, segment.p_filesz, fileSize)) {
            return endsBeyond("segment " + std::to_string(index), segment.p_offset,
                              segment.p_filesz, fileSize);
        }
    }
    if (!loads) {
        return "no loadable segment";
    }

    // A library may come without section headers, so offset 0 is no fault. Where there is a table,
    // only its own place is checked, not the sections it lists.
    if (header.e_shoff != 0) {
        typename Elf::SectionHeader section;
        if (header.e_shentsize != sizeof section) {
            return "section headers of " + std::to_string(header.e_shentsize) + " bytes, not " +
                   std::to_string(sizeof section);
        }
        if (!inside(header.e_shoff, tableBytes(sections, sizeof section), fileSize)) {
            return endsBeyond("section header table", header.e_shoff,
                              tableBytes(sections, sizeof section), fileSize);
        }
    }
    return "";
}

}  // namespace

ElfTarget thisMachine() {
#if defined(__x86_64__)
    return {ELFCLASS64, EM_X86_64};
#elif defined(__i386__)
    return {ELFCLASS32, EM_386};
#elif defined(__aarch64__)
    return {ELFCLASS64, EM_AARCH64};
#else
#error "name the ELF class and machine of this build in thisMachine()"
#endif
}

std::string elfLibraryFault(std::uint64_t fileSize, const ReadBytes& read,
                            const ElfTarget& target) {
    // The identification bytes have the same layout in both classes, so they are read alone first;
    // their class byte then decides which header record fits.
    unsigned char identification[EI_NIDENT];
    if (fileSize == 0) {
        return "empty file";
    }
    if (fileSize < sizeof identification || !read(0, identification, sizeof identification)) {
        return "too short for an ELF header: " + std::to_string(fileSize) + " bytes";
    }
    if (std::memcmp(identification, ELFMAG, SELFMAG) != 0) {
        return "not an ELF file";
    }
    const unsigned char elfClass = identification[EI_CLASS];
    if (elfClass != target.elfClass) {
        return "a " + classText(elfClass) + " library, this program needs " +
               classText(target.elfClass);
    }
    return elfClass == ELFCLASS64 ? classFault<Elf64>(fileSize, read, target)
                                  : classFault<Elf32>(fileSize, read, target);
}

std::string libraryFileFault(int descriptor, const ElfTarget& target) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        return std::strerror(errno);
    }
    // Opening a directory for reading succeeds on Linux, so it is caught here and gets a message
    // of its own.
    if (S_ISDIR(status.st_mode)) {
        return "a directory, not a file";
    }
    if (!S_ISREG(status.st_mode)) {
        return "not a regular file";
    }
    const ReadBytes read = [descriptor](std::uint64_t offset, void* into, std::size_t length) {
        auto* bytes = static_cast<char*>(into);
        while (length > 0) {
            // pread takes its offset as an argument and leaves the descriptor's position alone. It
            // may return fewer bytes than asked, hence the loop.
            const ssize_t got = pread(descriptor, bytes, length, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // Zero means the file ended before `length` bytes were read, for instance because it
            // shrank after fstat; going on would loop forever.
            if (got <= 0) {
                return false;
            }
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            length -= static_cast<std::size_t>(got);
        }
        return true;
    };
    return elfLibraryFault(static_cast<std::uint64_t>(status.st_size), read, target);
}

}  // namespace corvane::host
