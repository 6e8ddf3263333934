// Runs the built corvane-host as a user would: through the shell with its
// output kept in files, or started directly to be signalled or given a
// pseudo-terminal. Each test works in a fresh directory of its own.
#pragma once

#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/child_process.h"

namespace corvane::testing {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline fs::path hostProgramPath() {
    return fs::path(CORVANE_MODULE_PATH).parent_path() / "corvane-host";
}

class HostProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvane-host-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
        work = base / "work";
        fs::create_directory(work);
        // The editor's default directory, outside the work directory.
        setenv("XDG_STATE_HOME", (base / "state").c_str(), 1);
    }
    void TearDown() override {
        started_.clear();
        fs::remove_all(base);
    }

    // Runs the program in the work directory; its output is kept outside it.
    ProgramRun run(const std::string& arguments) const {
        return runShell("'" + hostProgramPath().string() + "' " + arguments);
    }

    // A shell command line in the work directory, with standard output and
    // standard error kept outside it; "$HOST" names the program.
    ProgramRun runShell(const std::string& line) const {
        const std::string command =
            "cd '" + work.string() + "' && HOST='" + hostProgramPath().string() + "' && { " + line +
            "; } >'" + (base / "out").string() + "' 2>'" + (base / "err").string() + "'";
        ProgramRun result;
        const int status = std::system(command.c_str());
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readFile(base / "out");
        result.err = readFile(base / "err");
        return result;
    }

    // Starts the program in the work directory without a shell, as a
    // user's shell would. Standard output goes to base/out; standard error
    // to base/err, or to a new pseudo-terminal whose other side *terminal
    // receives; `environment` ("NAME=value") is added to this process's
    // own. The test ends it by the process id; the fixture stops what is left.
    pid_t start(const std::vector<std::string>& arguments, const std::string& environment = "",
                int* terminal = nullptr) {
        std::vector<std::string> words = {hostProgramPath().string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        host::ChildSettings settings;
        settings.directory = work.string();
        const std::size_t equals = environment.find('=');
        if (equals != std::string::npos) {
            settings.environment[environment.substr(0, equals)] = environment.substr(equals + 1);
        }
        settings.outputFile = (base / "out").string();
        fs::remove(base / "err");
        if (terminal == nullptr) {
            settings.errorFile = (base / "err").string();
        }
        settings.terminal = terminal;
        settings.asFromShell = true;
        started_.push_back(std::make_unique<host::ChildProcess>(words, settings));
        return started_.back()->pid();
    }

    void writeWorkFile(const std::string& name, const std::string& content) const {
        std::ofstream(work / name, std::ios::binary) << content;
    }

    std::size_t filesInWork() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(work), fs::directory_iterator()));
    }

    fs::path base;
    fs::path work;

  private:
    std::vector<std::unique_ptr<host::ChildProcess>> started_;
};

}  // namespace corvane::testing

#endif
