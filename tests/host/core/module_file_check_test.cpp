// The library file check against crafted ELF headers: each case breaks one
// field of a small shared library that passes, and the reason must say what.
#ifndef _WIN32

#include "core/module_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace corvane::host {
namespace {

constexpr ElfTarget kX86_64{ELFCLASS64, EM_X86_64};
constexpr ElfTarget kI386{ELFCLASS32, EM_386};

// A shared library's headers: the header, a loadable segment, a dynamic
// segment inside it, and a table of two section headers after them.
template <typename Header, typename ProgramHeader, typename SectionHeader>
struct Image {
    // The struct is the file itself, so member offsets serve as file offsets. In the 64-bit form
    // the header takes 64 bytes, two program headers of 56 end at 176, and two section headers of
    // 64 end at 304, the file size. The order of the members matters: the expected reasons count
    // on it.
    Header header{};
    ProgramHeader segments[2]{};
    SectionHeader sections[2]{};

    // Fills in what a passing file needs; members not set here stay zero from their initializers,
    // so both section headers are blank.
    Image(unsigned char elfClass, std::uint16_t machine) {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = elfClass;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_DYN;
        header.e_machine = machine;
        header.e_version = EV_CURRENT;
        header.e_ehsize = sizeof(Header);
        header.e_phoff = offsetof(Image, segments);
        header.e_phentsize = sizeof(ProgramHeader);
        header.e_phnum = 2;
        header.e_shoff = offsetof(Image, sections);
        header.e_shentsize = sizeof(SectionHeader);
        header.e_shnum = 2;
        // Segment 0 spans the whole image and ends exactly where the file does: one byte more in
        // p_filesz, or a shorter file, puts its end past the file.
        segments[0].p_type = PT_LOAD;
        segments[0].p_offset = 0;
        segments[0].p_filesz = sizeof(Image);
        segments[0].p_memsz = sizeof(Image);
        // Lies over the first section header, from byte 176 up to 240 in the 64-bit form, which
        // keeps it inside segment 0.
        segments[1].p_type = PT_DYNAMIC;
        segments[1].p_offset = offsetof(Image, sections);
        segments[1].p_filesz = sizeof(SectionHeader);
        segments[1].p_memsz = sizeof(SectionHeader);
    }

    // The length is given, so the zero bytes in the headers do not end the string.
    std::string bytes() const {
        return std::string(reinterpret_cast<const char*>(this), sizeof *this);
    }
};

using Image64 = Image<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>;
using Image32 = Image<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>;

std::string checked(const std::string& file, const ElfTarget& target) {
    const ReadBytes read = [&file](std::uint64_t offset, void* into, std::size_t length) {
        // The offset is tested first, so the subtraction cannot wrap, and offset + length is never
        // formed. With a file of 304 bytes, a read of 8 at 300 is refused whole, as 8 is more than
        // the 4 left.
        if (offset > file.size() || length > file.size() - offset) {
            return false;
        }
        std::memcpy(into, file.data() + offset, length);
        return true;
    };
    return elfLibraryFault(file.size(), read, target);
}

// Starts from a new passing image each time, so a case differs from it just by what its change
// sets; an empty change gives the good file.
std::string image64(const std::function<void(Image64&)>& change) {
    Image64 image(ELFCLASS64, EM_X86_64);
    change(image);
    return image.bytes();
}

struct FileCase {
    const char* what;
    std::string file;
    ElfTarget target;
    std::string reason;  // empty: the file passes
};

TEST(ModuleFileCheck, NamesWhatIsWrongWithEachCraftedFile) {
    const std::string good = image64([](Image64&) {});
    const std::string size = std::to_string(good.size());
    const std::string sectionsAt = std::to_string(offsetof(Image64, sections));
    // 20 program headers would end at 64 + 20 * 56 = 1184 and three section headers at 176 + 3 *
    // 64 = 368, both past 304. The file cut at 176 still has its program headers complete, so
    // segment 0 is what runs past the end. The literal of the 5-byte file is split after its first
    // byte, because the E of ELF would otherwise be read as one more hex digit.
    const std::vector<FileCase> cases = {
        {"64-bit library", good, kX86_64, ""},
        {"32-bit library", Image32(ELFCLASS32, EM_386).bytes(), kI386, ""},
        {"program header count in section zero", image64([](Image64& image) {
             // PN_XNUM in e_phnum means the count is kept in sh_info of section header 0 instead;
             // 2 is the true count, so the file passes.
             image.header.e_phnum = PN_XNUM;
             image.sections[0].sh_info = 2;
         }),
         kX86_64, ""},
        {"empty", "", kX86_64, "empty file"},
        {"shorter than the identification",
         "\x7f"
         "ELF\x02",
         kX86_64, "too short for an ELF header: 5 bytes"},
        {"shorter than the header", good.substr(0, 40), kX86_64,
         "too short for an ELF header: 40 bytes"},
        {"text", std::string(200, 'x'), kX86_64, "not an ELF file"},
        {"32-bit for a 64-bit program", Image32(ELFCLASS32, EM_386).bytes(), kX86_64,
         "a 32-bit library, this program needs 64-bit"},
        {"64-bit for a 32-bit program", good, kI386, "a 64-bit library, this program needs 32-bit"},
        {"no class", image64([](Image64& image) { image.header.e_ident[EI_CLASS] = 0; }), kX86_64,
         "a class 0 library, this program needs 64-bit"},
        {"big-endian", image64([](Image64& image) { image.header.e_ident[EI_DATA] = ELFDATA2MSB; }),
         kX86_64, "not a little-endian ELF file"},
        {"another machine", image64([](Image64& image) { image.header.e_machine = EM_AARCH64; }),
         kX86_64, "built for AArch64, this program runs on x86-64"},
        {"i386 for x86-64", Image32(ELFCLASS32, EM_X86_64).bytes(), kI386,
         "built for x86-64, this program runs on i386"},
        {"executable", image64([](Image64& image) { image.header.e_type = ET_EXEC; }), kX86_64,
         "not a shared library but an executable"},
        {"object file", image64([](Image64& image) { image.header.e_type = ET_REL; }), kX86_64,
         "not a shared library but an object file"},
        {"no program headers", image64([](Image64& image) { image.header.e_phnum = 0; }), kX86_64,
         "no program header table"},
        {"program header size", image64([](Image64& image) { image.header.e_phentsize = 32; }),
         kX86_64, "program headers of 32 bytes, not 56"},
        {"program header table past the end",
         image64([](Image64& image) { image.header.e_phnum = 20; }), kX86_64,
         "truncated: program header table ends at byte " + std::to_string(64 + 20 * 56) + " of a " +
             size + "-byte file"},
        {"loadable segment past the end",
         image64([](Image64& image) { image.segments[0].p_filesz += 1; }), kX86_64,
         "truncated: segment 0 ends at byte " + std::to_string(good.size() + 1) + " of a " + size +
             "-byte file"},
        {"dynamic segment past the end",
         image64([](Image64& image) { image.segments[1].p_offset = 100000; }), kX86_64,
         "truncated: segment 1 ends at byte " + std::to_string(100000 + sizeof(Elf64_Shdr)) +
             " of a " + size + "-byte file"},
        {"segment end past 2^64", image64([](Image64& image) {
             // In 64 bits 8 + (2^64 - 1) wraps to 7, which would look like a segment well inside
             // the file; the reason has to name the overflow instead.
             image.segments[0].p_offset = 8;
             image.segments[0].p_filesz = ~0ull;
         }),
         kX86_64, "truncated: segment 0 ends past byte 2^64 of a " + size + "-byte file"},
        {"no loadable segment", image64([](Image64& image) { image.segments[0].p_type = PT_NOTE; }),
         kX86_64, "no loadable segment"},
        {"section header table past the end",
         image64([](Image64& image) { image.header.e_shnum = 3; }), kX86_64,
         "truncated: section header table ends at byte " +
             std::to_string(offsetof(Image64, sections) + 3 * sizeof(Elf64_Shdr)) + " of a " +
             size + "-byte file"},
        {"section count in section zero past the end", image64([](Image64& image) {
             // A zero e_shnum with a section table present moves the count to sh_size of section
             // header 0. Here 2^60 headers of 64 bytes make 2^66 bytes, more than 64 bits can
             // hold.
             image.header.e_shnum = 0;
             image.sections[0].sh_size = 1ull << 60;
         }),
         kX86_64,
         "truncated: section header table ends past byte 2^64 of a " + size + "-byte file"},
        {"cut after the program headers", good.substr(0, offsetof(Image64, sections)), kX86_64,
         "truncated: segment 0 ends at byte " + size + " of a " + sectionsAt + "-byte file"},
    };
    for (const FileCase& file : cases) {
        // Compares the whole reason, so a change of wording in the check has to be made in the
        // table too.
        EXPECT_EQ(checked(file.file, file.target), file.reason) << file.what;
    }
}

// Through a descriptor: a directory and a device are refused before any
// byte is read; the real module passes and its position is left alone.
TEST(ModuleFileCheck, ReadsAnOpenFileThroughItsDescriptor) {
    struct OpenCase {
        const char* path;
        std::string reason;
    };
    const std::vector<OpenCase> cases = {
        {CORVANE_MODULE_PATH, ""},
        {"/", "a directory, not a file"},
        {"/dev/null", "not a regular file"},
    };
    for (const OpenCase& file : cases) {
        // Opening a directory or a device for reading succeeds, so the refusal must come from the
        // check and not from open.
        const int descriptor = ::open(file.path, O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0) << file.path;
        EXPECT_EQ(libraryFileFault(descriptor), file.reason) << file.path;
        // A seek by 0 from the current position just reports it. A check that read through the
        // descriptor's own position without restoring it would leave a value above 0 for the
        // module.
        EXPECT_EQ(::lseek(descriptor, 0, SEEK_CUR), 0) << file.path;
        ::close(descriptor);
    }
}

}  // namespace
}  // namespace corvane::host

#endif
