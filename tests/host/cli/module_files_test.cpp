// Every command given a module file that is no complete shared library for
// this machine: one line naming the file and its fault, exit status 1, and
// no signal from the system loader.
#ifndef _WIN32

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/host_program.h"

namespace corvane::host {
namespace {

namespace fs = std::filesystem;
using testing::HostProgram;
using testing::ProgramRun;
using testing::readFile;

constexpr std::size_t kCutLength = 100000;  // bytes kept of the real module

struct BrokenFile {
    const char* name;
    std::string reason;  // what the message must say of it
};

// The broken files, made in `folder` from the real module.
std::vector<BrokenFile> makeBrokenFiles(const fs::path& folder) {
    const std::string module = readFile(CORVANE_MODULE_PATH);
    const auto write = [&](const char* name, const std::string& content) {
        std::ofstream(folder / name, std::ios::binary) << content;
    };
    write("cut.so", module.substr(0, kCutLength));
    std::string otherClass = module;
    const bool wide = otherClass[EI_CLASS] == ELFCLASS64;
    otherClass[EI_CLASS] = static_cast<char>(wide ? ELFCLASS32 : ELFCLASS64);
    write("other class.so", otherClass);
    std::string otherMachine = module;
    const std::uint16_t riscV = EM_RISCV;
    otherMachine.replace(offsetof(Elf32_Ehdr, e_machine), sizeof riscV,
                         reinterpret_cast<const char*>(&riscV), sizeof riscV);
    write("other machine.so", otherMachine);
    write("notes.so", "a text file with a library's name, long enough for an ELF header\n");
    write("empty.so", "");
    fs::create_directory(folder / "folder.so");
    return {
        {"cut.so", "truncated: segment "},
        {"other class.so", std::string(wide ? "a 32-bit library, this program needs 64-bit"
                                            : "a 64-bit library, this program needs 32-bit")},
        {"other machine.so", "built for RISC-V, this program runs on "},
        {"notes.so", "not an ELF file"},
        {"empty.so", "empty file"},
        {"folder.so", "a directory, not a file"},
    };
}

struct Command {
    const char* name;
    const char* arguments;  // after the module file
};

void PrintTo(const Command& command, std::ostream* out) {
    *out << command.name;
}

class HostModuleFiles : public HostProgram, public ::testing::WithParamInterface<Command> {};

TEST_P(HostModuleFiles, RefusesEachBrokenFileWithOneLine) {
    writeWorkFile("edit.txt", "text\n");
    for (const BrokenFile& file : makeBrokenFiles(work)) {
        // A display name lets the live command past its display check: it
        // must stop at the module file, before any window or sound system.
        const ProgramRun result =
            runShell(std::string("QT_QPA_PLATFORM=offscreen \"$HOST\" ") + GetParam().name + " '" +
                     file.name + "' " + GetParam().arguments);
        EXPECT_EQ(result.exitCode, 1) << file.name << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
            << file.name << ": " << result.err;
        // The live command names the file by its whole path.
        EXPECT_NE(result.err.find(std::string(file.name) + "': " + file.reason), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out.find("validating"), std::string::npos) << result.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, HostModuleFiles,
    ::testing::Values(Command{"info", ""}, Command{"render", "--seconds 0.05 -o out.wav"},
                      Command{"panel", "-o face.png"}, Command{"play", "edit.txt"},
                      Command{"menus", ""}, Command{"sheet", "-o sheet.png"},
                      Command{"live", "--audio none"}, Command{"validate", "--quick"}),
    [](const ::testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::host

#endif
