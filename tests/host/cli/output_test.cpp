// What corvane-host leaves where it writes: devices, FIFOs and standard
// output written into and left as they are, files replaced only when
// complete, whatever ends the program, and the user told what happened.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/host_program.h"

namespace corvane::host {
namespace {

namespace fs = std::filesystem;
using testing::HostProgram;
using testing::ProgramRun;
using testing::readFile;

// 1,048,576 bytes. The input tests below build lines of exactly this length and one byte more, to
// meet the line limit from both sides.
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr const char* kShortRender = "render --seconds 0.05";
// The 58 bytes are the RIFF header (12), the "fmt " chunk (8 + 18), the "fact" chunk (8 + 4) and
// the header of "data" (8). At 48000 Hz, 0.05 s gives 2400 samples of 4 bytes, so a whole file is
// 58 + 9600 = 9658 bytes.
constexpr std::size_t kShortRenderBytes = 58 + 2400 * 4;  // header and 2400 samples
// Long enough to be caught in the middle (seconds at the fastest, here).
const std::vector<std::string> kLongRender = {"render",  "--seconds", "600", "--rate", "384000",
                                              "--block", "1",         "-o",  "out.wav"};
// Set in the program's environment, as a shell prefix or through start(), to test the way of
// writing that uses a named temporary file.
constexpr const char* kNamedTemporary = "CORVANE_HOST_NAMED_TEMPORARY=1";

// The chunks of a RIFF file by name: where each one's data starts, and its size.
struct RiffChunk {
    std::string name;
    // Offset of the chunk's data in the whole file, just past its 8-byte header.
    std::size_t at;
    // The size as the chunk's header declares it, without the padding byte and not checked against
    // the bytes that follow.
    uint32_t size;
};

// Reads `count` bytes from `at` as an unsigned little-endian number: 44 AC 00 00 gives 0x44 +
// (0xAC << 8) = 44100. Bytes past the end count as zero, so a short file gives a wrong number for
// the test to report rather than a read out of bounds. `count` may be at most 4, the width of the
// result.
uint32_t little(const std::string& bytes, std::size_t at, std::size_t count) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < count && at + i < bytes.size(); ++i) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over
        // the higher bytes.
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// Walks the chunks from header to header, reading names and sizes alone. Anything without a RIFF
// and WAVE mark gives an empty list, so callers check for that before they index it.
std::vector<RiffChunk> riffChunks(const std::string& wav) {
    std::vector<RiffChunk> chunks;
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0) {
        return chunks;
    }
    // A chunk is listed when its 8-byte header fits; its data may still be cut short, which is why
    // isCompleteShortRender compares the file's length too.
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const uint32_t size = little(wav, at + 4, 4);
        chunks.push_back({wav.substr(at, 4), at + 8, size});
        // Chunks start at even offsets, so an odd size is followed by a padding byte: 5 moves on
        // by 8 + 6, 18 by 8 + 18. The size is widened before the addition so that, with a 64-bit
        // size_t, the largest 32-bit value does not wrap to 0.
        at += 8 + ((static_cast<std::size_t>(size) + 1) & ~std::size_t{1});
    }
    return chunks;
}

// The length and the declared size must both fit: a header written ahead of its data fails on the
// length, and text mixed into the same stream makes it too long.
bool isCompleteShortRender(const std::string& bytes) {
    const std::vector<RiffChunk> chunks = riffChunks(bytes);
    return bytes.size() == kShortRenderBytes && !chunks.empty() && chunks.back().name == "data" &&
           chunks.back().size == 2400 * 4;
}

// The effective user decides, since that is the one the kernel checks when nodes are made and
// files change owner.
bool runningAsRoot() {
    return geteuid() == 0;
}

// Device nodes are made here as copies (same numbers) of the usual ones;
// the machine's own nodes are never touched.
bool makeDevice(const fs::path& path, unsigned major, unsigned minor) {
    // mknod needs privilege, so tests that come here skip themselves without root. The umask may
    // take bits off the mode.
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}
constexpr unsigned kMemoryMajor = 1;  // /dev/null is 1,3; /dev/full is 1,7
constexpr unsigned kNullMinor = 3;
constexpr unsigned kFullMinor = 7;

// Describes what stands at the path itself: lstat does not follow a link, so a link put in place
// of a file would show. If the call fails the status stays zeroed, and a missing path then fails
// the file type checks.
struct stat statusOf(const fs::path& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

// One kind of output target: how the test makes it, what it names on the
// command line, and what must hold afterwards.
struct OutputTarget {
    const char* kind;
    bool needsRoot;  // to make device nodes or give files to another owner
    // Runs before the files are counted, so what it makes belongs to the starting state.
    void (*prepare)(const fs::path& work);
    const char* name;
    int exitCode;
    // Gets the finished run as well as the directory, because for some targets the render arrives
    // in the captured output instead of a file.
    void (*check)(const fs::path& work, const ProgramRun& run);
};

void PrintTo(const OutputTarget& target, std::ostream* out) {
    *out << target.kind;
}

// chown takes plain numbers, so no such account or group need exist on the machine. The two
// differ, so that a swapped user and group would be noticed.
constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 23456;

// A row whose run leaves one more entry in the work directory must also be named in the count at
// the end of the test, as new.wav and dangling.wav are.
const OutputTarget kOutputTargets[] = {
    {"a new name", false, [](const fs::path&) {}, "new.wav", 0,
     [](const fs::path& work, const ProgramRun&) {
         EXPECT_TRUE(S_ISREG(statusOf(work / "new.wav").st_mode));
         EXPECT_TRUE(isCompleteShortRender(readFile(work / "new.wav")));
     }},
    {"an existing file", false,
     [](const fs::path& work) { std::ofstream(work / "old.wav") << "old"; }, "old.wav", 0,
     [](const fs::path& work, const ProgramRun&) {
         EXPECT_TRUE(isCompleteShortRender(readFile(work / "old.wav")));
     }},
    {"a file of another mode and owner", true,
     [](const fs::path& work) {
         std::ofstream(work / "theirs.wav") << "theirs";
         // Set with chmod rather than on creation, so that the umask has no say in the mode the
         // test later expects.
         ASSERT_EQ(chmod((work / "theirs.wav").c_str(), 0640), 0);
         ASSERT_EQ(chown((work / "theirs.wav").c_str(), kOtherUser, kOtherGroup), 0);
     },
     "theirs.wav", 0,
     [](const fs::path& work, const ProgramRun&) {
         const struct stat status = statusOf(work / "theirs.wav");
         // The mask drops the file type and keeps the permission bits with set-user-ID,
         // set-group-ID and sticky. A replacement file made by root would belong to root, so mode
         // and both ids must have been carried over to it.
         EXPECT_EQ(status.st_mode & 07777, 0640u);
         EXPECT_EQ(status.st_uid, kOtherUser);
         EXPECT_EQ(status.st_gid, kOtherGroup);
         EXPECT_TRUE(isCompleteShortRender(readFile(work / "theirs.wav")));
     }},
    {"a symbolic link to a file", false,
     [](const fs::path& work) {
         // The target lies in another directory than the link, which tells writing through the
         // link from writing beside it.
         fs::create_directory(work / "real");
         std::ofstream(work / "real" / "take.wav") << "old take";
         fs::create_symlink("real/take.wav", work / "link.wav");
     },
     "link.wav", 0,
     [](const fs::path& work, const ProgramRun&) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work / "link.wav")));
         // The link's own text must be unchanged: still relative, not resolved to a full path.
         EXPECT_EQ(fs::read_symlink(work / "link.wav"), "real/take.wav");
         EXPECT_TRUE(isCompleteShortRender(readFile(work / "real" / "take.wav")));
         // The single entry is take.wav itself, so no temporary file was left beside the link's
         // target.
         EXPECT_EQ(std::distance(fs::directory_iterator(work / "real"), fs::directory_iterator()),
                   1);
     }},
    {"a symbolic link to a new name", false,
     [](const fs::path& work) { fs::create_symlink("fresh.wav", work / "dangling.wav"); },
     "dangling.wav", 0,
     [](const fs::path& work, const ProgramRun&) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work / "dangling.wav")));
         // The file appears under the name the link points to, which is the one extra entry the
         // test's count allows for this row.
         EXPECT_TRUE(isCompleteShortRender(readFile(work / "fresh.wav")));
     }},
    {"a symbolic link to standard output", false,
     [](const fs::path& work) { fs::create_symlink("/proc/self/fd/1", work / "stdout.wav"); },
     "stdout.wav", 0,
     [](const fs::path& work, const ProgramRun& run) {
         // /proc/self means whichever process follows the link, so the program reaches its own
         // standard output and the render is found in run.out.
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work / "stdout.wav")));
         EXPECT_TRUE(isCompleteShortRender(run.out));
     }},
    {"standard output as -", false, [](const fs::path&) {}, "-", 0,
     [](const fs::path&, const ProgramRun& run) {
         // The exact length also shows that no message was mixed into the sound data; the summary
         // has to go to standard error.
         EXPECT_TRUE(isCompleteShortRender(run.out));
         EXPECT_NE(run.err.find("wrote standard output: "), std::string::npos) << run.err;
     }},
    {"a copy of the null device", true,
     [](const fs::path& work) { ASSERT_TRUE(makeDevice(work / "null", kMemoryMajor, kNullMinor)); },
     "null", 0,
     [](const fs::path& work, const ProgramRun&) {
         // Root could rename a regular file over the node. The type and the device numbers
         // together show that the same kind of node is still there.
         const struct stat status = statusOf(work / "null");
         EXPECT_TRUE(S_ISCHR(status.st_mode));
         EXPECT_EQ(status.st_rdev, makedev(kMemoryMajor, kNullMinor));
     }},
    {"a copy of the full device", true,
     [](const fs::path& work) { ASSERT_TRUE(makeDevice(work / "full", kMemoryMajor, kFullMinor)); },
     "full", 1,
     [](const fs::path& work, const ProgramRun& run) {
         // Writes to this device fail with ENOSPC, so the run must end with 1, name the target,
         // and still leave the node in place.
         EXPECT_TRUE(S_ISCHR(statusOf(work / "full").st_mode));
         EXPECT_NE(run.err.find("'full': No space left on device"), std::string::npos) << run.err;
     }},
};

class HostOutputTarget : public HostProgram, public ::testing::WithParamInterface<OutputTarget> {};

// Each row goes through the same steps: prepare, count, render, check, count again. The second
// count catches temporary files left behind, which the row's own check may not look for.
TEST_P(HostOutputTarget, IsWrittenAsWhatItIsAndStaysIt) {
    const OutputTarget& target = GetParam();
    if (target.needsRoot && !runningAsRoot()) {
        GTEST_SKIP() << "needs root";
    }
    target.prepare(work);
    const std::size_t before = filesInWork();
    const ProgramRun result = run(std::string(kShortRender) + " -o " + target.name);
    EXPECT_EQ(result.exitCode, target.exitCode) << result.err;
    target.check(work, result);
    // The names are compared as std::string because two const char pointers would compare by
    // address, not by text.
    EXPECT_EQ(filesInWork(), before + (target.name == std::string("new.wav") ? 1 : 0) +
                                 (target.name == std::string("dangling.wav") ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Targets, HostOutputTarget, ::testing::ValuesIn(kOutputTargets));

TEST_F(HostProgram, WritesIntoAFifoForItsReader) {
    ASSERT_EQ(mkfifo((work / "pipe.wav").c_str(), 0644), 0);
    std::string received;
    // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread,
    // started before the program.
    std::thread reader([&] { received = readFile(work / "pipe.wav"); });
    const ProgramRun result = run(std::string(kShortRender) + " -o pipe.wav");
    // The reader ends when the writer closes the pipe. `received` may be looked at only after this
    // join, since the thread writes to it until then.
    reader.join();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(isCompleteShortRender(received));
    EXPECT_TRUE(S_ISFIFO(statusOf(work / "pipe.wav").st_mode));
    EXPECT_EQ(filesInWork(), 1u);
}

// In a directory one may write to, a rename can replace even a read-only file. The program must
// therefore respect the permissions of the file itself, and the directory is kept writable to
// prove it.
TEST_F(HostProgram, RefusesAFileItMayNotWriteAndLeavesIt) {
    std::ofstream(work / "locked.wav") << "locked";
    fs::permissions(work / "locked.wav",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root may write to any file: it runs the program as nobody, in a
    // directory that nobody may write to as well.
    std::string asUser;
    if (runningAsRoot()) {
        fs::permissions(base, fs::perms::all);
        fs::permissions(work, fs::perms::all);
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const ProgramRun result = runShell(asUser + "$HOST " + kShortRender + " -o locked.wav");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("'locked.wav': Permission denied"), std::string::npos) << result.err;
    // The old text shows the file was neither replaced nor truncated before the refusal.
    EXPECT_EQ(readFile(work / "locked.wav"), "locked");
    EXPECT_EQ(filesInWork(), 1u);
}

// 251 + 4 = 255 bytes is the usual limit for one name. A temporary name formed by adding to the
// output's name would exceed it, so both ways of writing are tried.
TEST_F(HostProgram, TakesOutputNamesAsLongAsTheDirectoryAllows) {
    const std::string longest = std::string(251, 'n') + ".wav";  // 255 bytes
    for (const char* environment : {"", kNamedTemporary}) {
        const ProgramRun result =
            runShell(std::string(environment) + " $HOST " + kShortRender + " -o " + longest);
        EXPECT_EQ(result.exitCode, 0) << environment << ": " << result.err << result.out;
        EXPECT_TRUE(isCompleteShortRender(readFile(work / longest))) << environment;
        EXPECT_EQ(filesInWork(), 1u) << environment;
        // Clears the directory for the next round, and for the final count of 0 after the refused
        // name.
        fs::remove(work / longest);
    }
    // One byte more makes 256, which the file system itself refuses.
    const ProgramRun tooLong = run(std::string(kShortRender) + " -o " + longest + "x");
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_NE(tooLong.err.find("File name too long"), std::string::npos) << tooLong.err;
    EXPECT_EQ(filesInWork(), 0u);
}

struct Interruption {
    int signal;
    bool named;    // the named temporary file instead of an unnamed one
    int exitCode;  // -1: ended by the signal itself
};

void PrintTo(const Interruption& row, std::ostream* out) {
    *out << strsignal(row.signal) << (row.named ? ", named temporary file" : "");
}

// Starts long renders and stops them midway. `writing` tells the test when the output is open, so
// that the signal does not arrive before there is anything to clean up.
class HostInterruptedRender : public HostProgram,
                              public ::testing::WithParamInterface<Interruption> {
  protected:
    // True once the render's output file is open: an unnamed file shows in
    // the process's descriptors, a named one in the directory.
    bool writing(pid_t child, bool named) const {
        if (named) {
            for (const auto& entry : fs::directory_iterator(work)) {
                // rfind with position 0 tests for a prefix, as in the other checks of this file.
                if (entry.path().filename().string().rfind(".corvane-", 0) == 0) {
                    return true;
                }
            }
            return false;
        }
        // With an error code, a child that is already gone gives an empty loop, and a descriptor
        // closed meanwhile an empty path, where the plain overloads would throw.
        std::error_code error;
        for (const auto& entry :
             fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
            const std::string link = fs::read_symlink(entry.path(), error).string();
            // Linux shows a file without a name as a path in its directory followed by
            // "(deleted)". The slash after the directory keeps out others whose names merely begin
            // the same way.
            if (link.rfind(work.string() + "/", 0) == 0 &&
                link.find("(deleted)") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// An old output stands in place before the render starts, so one run shows both that the temporary
// file goes away and that the old take is not touched until a new one is complete.
TEST_P(HostInterruptedRender, LeavesNoFileAndTheOldOutputAsItWas) {
    const Interruption& row = GetParam();
    writeWorkFile("out.wav", "the take from before");
    const pid_t child = start(kLongRender, row.named ? kNamedTemporary : "");
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls for up to 20 s. If the file does not show by then, the signal is sent all the same and
    // the checks below decide.
    while (!writing(child, row.named) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into the render
    kill(child, row.signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A program ended by the signal itself lets a calling shell see the interruption; a normal
    // exit with some status would not count here.
    if (row.exitCode < 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), row.signal);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), row.exitCode) << readFile(base / "err");
    }
    // The one entry is out.wav, so a named temporary file must have been removed before the
    // process ended.
    EXPECT_EQ(filesInWork(), 1u);
    EXPECT_EQ(readFile(work / "out.wav"), "the take from before");
}

// SIGKILL cannot be caught, so it is tried with the unnamed file alone, which the kernel frees
// with its last descriptor. SIGPIPE is the one row that expects an ordinary exit, with status 1.
INSTANTIATE_TEST_SUITE_P(
    Signals, HostInterruptedRender,
    ::testing::Values(Interruption{SIGKILL, false, -1}, Interruption{SIGINT, false, -1},
                      Interruption{SIGINT, true, -1}, Interruption{SIGTERM, true, -1},
                      Interruption{SIGHUP, true, -1}, Interruption{SIGPIPE, true, 1}));

// Compares two runs byte for byte, then reads the header field by field, so that a time stamp or a
// varying chunk would be noticed.
TEST_F(HostProgram, RendersTheSameBytesEachTimeWithAPlainFloatHeader) {
    const std::string render =
        "render --preset 'Saw 2' --pitch-from 0.2 --pitch-to 0.8 --seconds 0.05 ";
    ASSERT_EQ(run(render + "-o first.wav").exitCode, 0);
    ASSERT_EQ(run(render + "-o second.wav").exitCode, 0);
    const std::string wav = readFile(work / "first.wav");
    EXPECT_EQ(wav, readFile(work / "second.wav"));

    // "fmt " of IEEE float (3) with its extension size (0), "fact" with the
    // sample count, the data; nothing else, so nothing that changes by itself.
    const std::vector<RiffChunk> chunks = riffChunks(wav);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].name, "fmt ");
    EXPECT_EQ(chunks[0].size, 18u);
    // Offsets within "fmt ": format at 0, channels at 2, sample rate at 4, bits per sample at 14,
    // extension size at 16.
    EXPECT_EQ(little(wav, chunks[0].at, 2), 3u);
    EXPECT_EQ(little(wav, chunks[0].at + 2, 2), 1u);  // channels
    EXPECT_EQ(little(wav, chunks[0].at + 4, 4), 48000u);
    EXPECT_EQ(little(wav, chunks[0].at + 14, 2), 32u);  // bits
    EXPECT_EQ(little(wav, chunks[0].at + 16, 2), 0u);
    EXPECT_EQ(chunks[1].name, "fact");
    EXPECT_EQ(little(wav, chunks[1].at, 4), 2400u);
    EXPECT_EQ(chunks[2].name, "data");
    // The RIFF size leaves out its own 8 bytes of name and size: 9658 - 8 = 9650 here.
    EXPECT_EQ(little(wav, 4, 4), wav.size() - 8);

    // sox's reader, as common as any, takes the file without a warning (the
    // scripts install sox; without it this fails rather than passing unseen).
    const ProgramRun soxi = runShell("soxi first.wav");
    EXPECT_EQ(soxi.exitCode, 0) << soxi.err;
    EXPECT_EQ(soxi.err, "");
}

// A render line of a script takes its own rate and block size.
TEST_F(HostProgram, PlayRendersAtTheRateTheLineAsksFor) {
    writeWorkFile("rates.txt", "render --rate 44100 --block 1 --seconds 0.01 slow.wav\n");
    const ProgramRun result = run("play rates.txt");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string wav = readFile(work / "slow.wav");
    const std::vector<RiffChunk> chunks = riffChunks(wav);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(little(wav, chunks[0].at + 4, 4), 44100u);
    // The sample count in "fact": 0.01 s at 44100 Hz is 441, where 48000 Hz would give 480.
    EXPECT_EQ(little(wav, chunks[1].at, 4), 441u);
}

struct BoundedInput {
    const char* kind;
    const char* arguments;
    const char* named;  // what the message must name
};

void PrintTo(const BoundedInput& row, std::ostream* out) {
    *out << row.kind;
}

class HostInputRefused : public HostProgram, public ::testing::WithParamInterface<BoundedInput> {
  protected:
    // The base class sets up first, before anything is written to the work directory. The inputs
    // are made afresh for each row, whichever of them it uses.
    void SetUp() override {
        HostProgram::SetUp();
        // One byte over the limit, before the line end.
        const std::string longLine(kMiB + 1, '(');
        writeWorkFile("long.txt", longLine + "\n");
        // The long line is the third, after a line starting with #, so the message is right only
        // if such lines are counted too.
        writeWorkFile("script.txt", "text\n# fine\n" + longLine + "\ntext\n");
        writeWorkFile("wave.txt", "text\nwave " + longLine + "\n");
        fs::create_directory(work / "folder");
    }
};

// The single line on standard error must name the input and, for long lines, the line number; no
// output file may be left, even for rows that ask for one.
TEST_P(HostInputRefused, WithTheFileAndLine) {
    const ProgramRun result = runShell(GetParam().arguments);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(work / "x.wav"));
}

// The endless inputs hold no line end at all, so the program must stop at the limit and not wait
// for one. The FIFO's writer runs in the background because its opening blocks until the program
// opens the other end.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostInputRefused,
    ::testing::Values(
        BoundedInput{"an overlong wave file line", "$HOST render --wave-file long.txt -o x.wav",
                     "--wave-file: long.txt line 1 is longer than 1 MiB"},
        BoundedInput{"an overlong script line", "$HOST play script.txt",
                     "script.txt line 3 is longer than 1 MiB"},
        BoundedInput{"an overlong wave line", "$HOST play wave.txt",
                     "wave.txt line 2 is longer than 1 MiB"},
        BoundedInput{"an endless script on standard input", "yes | tr -d '\\n' | $HOST play -",
                     "standard input line 1 is longer"},
        BoundedInput{"an endless FIFO as wave file",
                     "mkfifo endless && { yes | tr -d '\\n' >endless & } && "
                     "$HOST render --wave-file endless -o x.wav",
                     "endless line 1 is longer than 1 MiB"},
        BoundedInput{"a directory as wave file", "$HOST render --wave-file folder -o x.wav",
                     "'folder': it is a directory"},
        BoundedInput{"a directory as script", "$HOST play folder", "'folder': it is a directory"}));

// "wave " takes 5 bytes, so 5 + (1 MiB - 5) is exactly the limit. The carriage return would make
// it one more, so success shows that it is not counted as part of the line.
TEST_F(HostProgram, TakesALineOfExactlyTheLimit) {
    writeWorkFile("limit.txt", "wave " + std::string(kMiB - 5, '(') + "\r\ntext\n");
    const ProgramRun result = run("play limit.txt");
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

struct StandardOutputUse {
    const char* arguments;
};

void PrintTo(const StandardOutputUse& row, std::ostream* out) {
    *out << row.arguments;
}

class HostStandardOutputFull : public HostProgram,
                               public ::testing::WithParamInterface<StandardOutputUse> {};

// Writes to the full device fail whatever their length. Short texts such as the help matter here,
// since buffered output may meet the error only when it is flushed at the end.
TEST_P(HostStandardOutputFull, SaysSoInOneLineAndFails) {
    if (!runningAsRoot()) {
        GTEST_SKIP() << "needs root to make a device node";
    }
    // The node is made in `base`, outside the directory the program works in.
    ASSERT_TRUE(makeDevice(base / "full", kMemoryMajor, kFullMinor));
    writeWorkFile("text.txt", "text\n");
    const ProgramRun result = runShell(std::string("$HOST ") + GetParam().arguments + " >'" +
                                       (base / "full").string() + "'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("cannot write standard output: No space left on device"),
              std::string::npos)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(Commands, HostStandardOutputFull,
                         ::testing::Values(StandardOutputUse{"menus"}, StandardOutputUse{"info"},
                                           StandardOutputUse{"menus --presets"},
                                           StandardOutputUse{"--help"},
                                           StandardOutputUse{"play text.txt"},
                                           StandardOutputUse{"render --quiet --seconds 0.05 -o -"},
                                           StandardOutputUse{"panel --quiet -o -"}));

// The status is saved in a file because the pipeline's own status is that of head. A 1 there, with
// the message, shows that the program handled the failed write; death by SIGPIPE would read 141
// (128 + 13).
TEST_F(HostProgram, SaysWhenTheReaderOfItsOutputHasGone) {
    std::string script;
    // Many commands, because a short output could fit in the pipe before head leaves, and then be
    // written without an error.
    for (int i = 0; i < 5000; ++i) {
        script += "text\n";
    }
    writeWorkFile("many.txt", script);
    const ProgramRun result = runShell("{ $HOST play many.txt; echo $? >status; } | head -c 1");
    EXPECT_EQ(readFile(work / "status"), "1\n");
    EXPECT_NE(result.err.find("cannot write standard output: Broken pipe"), std::string::npos)
        << result.err;
}

TEST_F(HostProgram, SummarisesARenderAndWarnsOfClippingAndOddWaveTexts) {
    const ProgramRun plain = run("render --seconds 0.05 -o a.wav");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // The summary has to start the output. The minus sign belongs to the check: this render's peak
    // lies below 0 dBFS.
    EXPECT_EQ(plain.err.rfind("wrote a.wav: 0.050 s at 48000 Hz (2400 samples), peak -", 0), 0u)
        << plain.err;
    EXPECT_NE(plain.err.find(" dBFS\n"), std::string::npos) << plain.err;

    std::string loud;
    // 31 pairs, from -4.5 to -4.5 + 0.3 * 30 = 4.5, each with the value 5.0. That is the number of
    // pairs the program expects, so the text is loud but not odd.
    for (int i = 0; i < 31; ++i) {
        loud += "(" + std::to_string(-4.5 + 0.3 * i) + ",5.0)";
    }
    // --quiet does not silence the warning about clipping, nor the one about the number of pairs
    // below.
    const ProgramRun clipped = run("render --seconds 0.05 --quiet --wave '" + loud + "' -o b.wav");
    ASSERT_EQ(clipped.exitCode, 0) << clipped.err;
    EXPECT_NE(clipped.err.find("dBFS; warning: above full scale"), std::string::npos)
        << clipped.err;

    const ProgramRun odd = run("render --seconds 0.05 --quiet --wave '(0,1)(1,2)' -o c.wav");
    EXPECT_EQ(odd.exitCode, 0) << odd.err;
    EXPECT_NE(odd.err.find("warning: the wave text holds 2 bracketed pairs, not 31"),
              std::string::npos)
        << odd.err;
    // The same warning from a script must also say which file and line it comes from.
    writeWorkFile("odd.txt", "wave garbage\n");
    const ProgramRun script = run("play odd.txt");
    EXPECT_NE(script.err.find("odd.txt line 1: warning: the wave text holds 0 bracketed pairs"),
              std::string::npos)
        << script.err;

    // The preset is found despite the capitals, and the summary gives its own spelling, not the
    // one typed.
    const ProgramRun preset = run("render --seconds 0.05 --preset 'DIGITAL 4' -o d.wav");
    EXPECT_EQ(preset.exitCode, 0) << preset.err;
    EXPECT_EQ(preset.err.rfind("wrote d.wav (preset 'Digital 4'): ", 0), 0u) << preset.err;
}

// What a pseudo-terminal on standard error shows while a render runs: read
// until the text holds `until` (or for the whole time when it is empty),
// then the render is stopped.
std::string terminalShows(int terminal, pid_t child, std::chrono::milliseconds longest,
                          const std::string& until) {
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + longest;
    while (std::chrono::steady_clock::now() < deadline &&
           (until.empty() || shown.find(until) == std::string::npos)) {
        pollfd ready{terminal, POLLIN, 0};
        // Waits at most 20 ms at a time, so the deadline is kept even when nothing is shown.
        if (poll(&ready, 1, 20) == 1) {
            char bytes[512];
            const ssize_t got = read(terminal, bytes, sizeof bytes);
            // 0 or an error means nothing more can be read, as when the child has ended and its
            // side of the terminal is closed; the text so far is returned.
            if (got <= 0) {
                break;
            }
            shown.append(bytes, static_cast<std::size_t>(got));
        }
    }
    // The child is stopped and reaped and the terminal closed here, so the caller must not wait
    // for the one or use the other again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(terminal);
    return shown;
}

// The line shows after about a second, so the runs that must not show it
// are watched for longer than that.
constexpr std::chrono::milliseconds kPastFirstShow{1500};

TEST_F(HostProgram, ShowsProgressOnlyOnATerminal) {
    int terminal = -1;
    pid_t child = start(kLongRender, "", &terminal);
    ASSERT_GT(child, 0);
    // " left" stands at the end of the progress text, so waiting for it brings in the parts
    // checked next.
    const std::string shown = terminalShows(terminal, child, std::chrono::seconds(10), " left");
    EXPECT_NE(shown.find("render: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("%, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" elapsed, about "), std::string::npos) << shown;

    std::vector<std::string> quiet = kLongRender;
    quiet.push_back("--quiet");
    child = start(quiet, "", &terminal);
    ASSERT_GT(child, 0);
    // With nothing to wait for, the terminal is watched for the whole 1.5 s and must stay empty.
    EXPECT_EQ(terminalShows(terminal, child, kPastFirstShow, ""), "");

    // Standard error in a file: no progress line, however long it runs.
    child = start(kLongRender);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(kPastFirstShow);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The progress text contains a percent sign, so its absence stands for the absence of the
    // line. The file is read after the child has been reaped, when nothing more can be added.
    EXPECT_EQ(readFile(base / "err").find('%'), std::string::npos) << readFile(base / "err");
}

TEST_F(HostProgram, AnswersVersionAndListsEveryScriptAction) {
    const ProgramRun version = run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("corvane-host ", 0), 0u) << version.out;

    const ProgramRun help = run("play --help");
    EXPECT_EQ(help.exitCode, 0);
    // This list is kept by hand: a new script action goes unchecked until its usage text is added
    // here.
    for (const char* action :
         {"press X Y", "move X Y", "release", "drag X1 Y1 X2 Y2 [STEPS]", "wave TEXT", "text",
          "paint FILE.png", "render [OPTIONS] FILE.wav", "--rate", "--block", "menu CAPTION/"}) {
        EXPECT_NE(help.out.find(action), std::string::npos) << action;
    }
}

struct UsageFault {
    const char* arguments;
    // A part of the message that gives the reason, so the wording around it may change without
    // breaking the test.
    const char* named;
};

void PrintTo(const UsageFault& row, std::ostream* out) {
    *out << row.arguments;
}

class HostUsageFault : public HostProgram, public ::testing::WithParamInterface<UsageFault> {};

// Status 2 sets a wrong command line apart from a failure at work, which gives 1 in the tests
// above. The empty directory shows that the arguments are refused before an output is created.
TEST_P(HostUsageFault, IsExitStatusTwoWithTheReason) {
    const ProgramRun result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
    EXPECT_EQ(filesInWork(), 0u);
}

// 1e-400 lies below the smallest double (about 4.9e-324) and 1e400 above the largest (about
// 1.8e308). The minus in -1e400 must be read as part of the value, not as an option. An empty
// preset name is given in both spellings, as a separate argument and after the equals sign.
INSTANTIATE_TEST_SUITE_P(
    Faults, HostUsageFault,
    ::testing::Values(UsageFault{"render -o x.wav extra", "unexpected argument 'extra'"},
                      UsageFault{"panel -o x.png --scale 2 extra", "unexpected argument 'extra'"},
                      UsageFault{"play --scale 2 a.txt b.txt", "unexpected argument 'a.txt'"},
                      UsageFault{"render --pitch 1e-400 -o x.wav", "'1e-400' underflows"},
                      UsageFault{"render --pitch -1e400 -o x.wav", "'-1e400' overflows"},
                      UsageFault{"render --block 99999999999999999999 -o x.wav", "overflows"},
                      UsageFault{"panel --preset '' -o x.png",
                                 "--preset: a preset name is required"},
                      UsageFault{"render --preset= -o x.wav", "--preset: a preset name"}));

}  // namespace
}  // namespace corvane::host

#endif
