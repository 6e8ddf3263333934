// Runs the built corvane-host as a user would: through the shell with its
// output kept in files, or started directly to be signalled or given a
// pseudo-terminal. Each test works in a fresh directory of its own.
#pragma once

#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    void TearDown() override { fs::remove_all(base); }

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

    // Starts the program in the work directory without a shell, with the
    // signals a shell may have ignored back at their defaults. Standard
    // output goes to base/out; standard error to base/err, or to a new
    // pseudo-terminal whose other side *terminal receives.
    pid_t start(const std::vector<std::string>& arguments, const std::string& environment = "",
                int* terminal = nullptr) const {
        std::vector<std::string> words = {hostProgramPath().string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const std::string out = (base / "out").string();
        const std::string err = (base / "err").string();
        const pid_t child =
            terminal != nullptr ? forkpty(terminal, nullptr, nullptr, nullptr) : fork();
        if (child != 0) {
            return child;
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            std::signal(signal, SIG_DFL);
        }
        if (chdir(work.c_str()) != 0) {
            _exit(126);
        }
        const int input = open(".", O_RDONLY | O_DIRECTORY);
        dup2(input, STDIN_FILENO);
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        if (terminal == nullptr) {
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        }
        if (!environment.empty()) {
            putenv(const_cast<char*>(environment.c_str()));
        }
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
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
};

}  // namespace corvane::testing

#endif
