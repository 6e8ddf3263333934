// The wave files in a directory set against the panel: each name taken by a
// link to another file, a dangling link, a FIFO or a directory. The panel's
// open and a menu command's publish must follow no link, change no other
// file, never wait on the FIFO, and keep the wave being edited.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "panel/wave_editor_panel.h"
#include "panel/wave_files.h"
#include "support/fake_editor_host.h"
#include "support/panel_access.h"
#include "support/scratch_directory.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::FakeEditorHost;

constexpr auto kLongestWait = std::chrono::seconds(20);
constexpr char kOtherFile[] = "other.txt";
constexpr char kOtherContent[] = "the user's own file\n";
constexpr char kMissingFile[] = "missing.txt";

enum class Hostile { linkToFile, danglingLink, fifo, directory };

struct DirectoryCase {
    const char* name;
    Hostile hostile;
};

std::string describe(const ::testing::TestParamInfo<DirectoryCase>& info) {
    const char* kinds[] = {"LinkToFile", "DanglingLink", "Fifo", "Directory"};
    std::string name = info.param.name;
    name = name.substr(0, name.find('.'));
    return name + kinds[static_cast<int>(info.param.hostile)];
}

// What each entry of the directory is and holds.
std::map<std::string, std::string> snapshot(const fs::path& directory) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        const fs::file_status status = entry.symlink_status();
        std::string what;
        if (fs::is_symlink(status)) {
            what = "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_directory(status)) {
            what = "directory of " + std::to_string(std::distance(fs::directory_iterator(entry),
                                                                  fs::directory_iterator()));
        } else if (fs::is_regular_file(status)) {
            // Sizes only: under wine a FIFO may pass for a file, and reading
            // it would wait.
            std::error_code error;
            what = "file of " + std::to_string(fs::file_size(entry.path(), error)) + " bytes";
        } else {
            what = "special";
        }
        entries[name] = what;
    }
    return entries;
}

class PanelHostileDirectory : public testing::ScratchDirectoryTest,
                              public ::testing::WithParamInterface<DirectoryCase> {
  protected:
    // False when this platform or user cannot make the entry.
    bool arrange(const DirectoryCase& row, const std::string& caseName) {
#ifdef _WIN32
        // Made beforehand by the suite's set-up, since a Windows program
        // cannot make Unix links and FIFOs that wine shows to the module.
        if (row.hostile != Hostile::directory) {
            const char* entries = std::getenv("CORVANE_UNIX_ENTRIES");
            std::error_code error;
            if (entries == nullptr) {
                return false;
            }
            fs::current_path(std::string("Z:") + entries + "/" + caseName, error);
            return !error && fs::exists(kOtherFile);
        }
#else
        (void)caseName;
#endif
        writeBytes(kOtherFile, kOtherContent);
        std::error_code error;
        switch (row.hostile) {
            case Hostile::linkToFile:
                fs::create_symlink(kOtherFile, row.name, error);
                return !error;
            case Hostile::danglingLink:
                fs::create_symlink(kMissingFile, row.name, error);
                return !error;
            case Hostile::fifo:
#ifdef _WIN32
                return false;
#else
                return mkfifo(row.name, 0600) == 0;
#endif
            case Hostile::directory:
                return fs::create_directory(row.name, error);
        }
        return false;
    }

    // Lets go of a panel blocked in opening the FIFO: its other end opens.
    static void unblock(const DirectoryCase& row) {
#ifndef _WIN32
        if (row.hostile == Hostile::fifo) {
            const int descriptor = ::open(row.name, O_RDWR | O_NONBLOCK);
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
#else
        (void)row;
#endif
    }

    FakeEditorHost host;
};

TEST_P(PanelHostileDirectory, FollowsNoLinkWaitsOnNothingAndKeepsTheWave) {
    const DirectoryCase& row = GetParam();
    const std::string caseName = describe(::testing::TestParamInfo<DirectoryCase>(row, 0));
    if (!arrange(row, caseName)) {
        GTEST_SKIP() << "this platform cannot make the entry here";
    }
    const fs::path where = fs::current_path();
    const std::string otherName =
        std::string(row.name) == kScratchWaveFileName ? kSavedWaveFileName : kScratchWaveFileName;
    const std::map<std::string, std::string> before = snapshot(where);

    WaveEditorPanel panel(FakeEditorHost::callback(), 0);
    host.pinText = defaultWaveText;
    std::string ownText;
    // The panel's open and a menu command's publish, on a thread of their own
    // so that a wait on the FIFO shows as a timeout here.
    std::packaged_task<void()> work([&] {
        panel.open(true);
        testing::panelState(panel).levels[0].level = 20.0f;
        testing::panelState(panel).levels[1].level = 70.0f;
        std::ostringstream stream;
        streamWaveText(stream, testing::panelState(panel).levels);
        ownText = stream.str();
        host.calls.clear();
        panel.publishWave();
    });
    std::future<void> done = work.get_future();
    std::thread worker(std::move(work));
    const bool finished = done.wait_for(kLongestWait) == std::future_status::ready;
    if (!finished) {
        unblock(row);
        if (done.wait_for(kLongestWait) != std::future_status::ready) {
            // The panel cannot be let go; the suite ends here rather than hang.
            std::fprintf(stderr, "the panel waits for good on %s\n", row.name);
            std::_Exit(EXIT_FAILURE);
        }
    }
    worker.join();
    ASSERT_TRUE(finished) << "the panel waited on " << row.name;

    std::map<std::string, std::string> after = snapshot(where);
    // The other name is an ordinary file that the panel may make.
    after.erase(otherName);
    std::map<std::string, std::string> expected = before;
    expected.erase(otherName);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(readBytes(kOtherFile), kOtherContent);
    EXPECT_FALSE(fs::exists(fs::symlink_status(kMissingFile)));

    // The wave being edited reaches the pin and stays in the panel.
    EXPECT_EQ(host.textsSet(), std::vector<std::string>{ownText});
    EXPECT_FLOAT_EQ(testing::panelState(panel).levels[0].level, 20.0f);
    EXPECT_NEAR(testing::panelState(panel).levels[1].level, 69.9f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Entries, PanelHostileDirectory,
                         ::testing::Values(DirectoryCase{kScratchWaveFileName, Hostile::linkToFile},
                                           DirectoryCase{kScratchWaveFileName,
                                                         Hostile::danglingLink},
                                           DirectoryCase{kScratchWaveFileName, Hostile::fifo},
                                           DirectoryCase{kScratchWaveFileName, Hostile::directory},
                                           DirectoryCase{kSavedWaveFileName, Hostile::linkToFile},
                                           DirectoryCase{kSavedWaveFileName, Hostile::danglingLink},
                                           DirectoryCase{kSavedWaveFileName, Hostile::fifo},
                                           DirectoryCase{kSavedWaveFileName, Hostile::directory}),
                         describe);

}  // namespace
}  // namespace corvane
