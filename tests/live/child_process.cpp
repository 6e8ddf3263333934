// fork and exec, a pipe for the output, waitpid with a deadline.
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace corvane::livetest {
namespace {

// Runs a program in a child process, gathers its standard output line by line, and ends it with
// signals. The constructor forks and hands the read end of a pipe to a reader thread, which
// appends lines under mutex_ and wakes waitForLine. exited reaps the child once and caches the
// result, and stop and runToEnd poll it against a deadline.
constexpr milliseconds kPoll(10);

}  // namespace

// A failed pipe or fork leaves pid_ at -1, so started() is false. A failed chdir or exec happens
// after the fork and shows only as exit status 126 or 127.
ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment,
                           const std::string& errorFile, const std::string& directory) {
    int output[2];
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile; a stray write
    // end there would hold back the reader's end of file.
    if (command.empty() || pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> words = command;
    // These pointers refer into words, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Only the first equals sign splits: "A=b=c" becomes name "A" and value "b=c".
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : environment) {
        merged[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : merged) {
        entries.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);

    pid_ = fork();
    if (pid_ == 0) {
        // Should the test itself be killed, its programs go with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        // The copies made by dup2 lack the close-on-exec flag, so they survive the exec while the
        // originals close.
        dup2(output[1], STDOUT_FILENO);
        if (errors >= 0) {
            dup2(errors, STDERR_FILENO);
        }
        execvpe(argv[0], argv.data(), envp.data());
        // Reached only if the exec failed; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent must drop its write end, or the reader would never see end of file.
    close(output[1]);
    if (errors >= 0) {
        close(errors);
    }
    if (pid_ < 0) {
        close(output[0]);
        return;
    }
    reader_ = std::thread([this, descriptor = output[0]] { readOutput(descriptor); });
}

ChildProcess::~ChildProcess() {
    // Stopping comes first because the reader returns only once the pipe is closed at the far end.
    stop();
    if (reader_.joinable()) {
        reader_.join();
    }
}

void ChildProcess::readOutput(int descriptor) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        // A read can end inside a line: "ab\ncd" yields the line "ab" and keeps "cd" until its
        // newline arrives.
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                lines_.push_back(pending.substr(0, end));
            }
            arrived_.notify_all();
            pending.erase(0, end + 1);
        }
    }
    close(descriptor);
}

std::optional<std::string> ChildProcess::waitForLine(const std::string& prefix,
                                                     milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<std::string> found;
    // The predicate runs before any waiting and scans from the oldest line, so a line that came
    // earlier is found at once. An empty prefix matches any line.
    arrived_.wait_for(lock, timeout, [&] {
        for (const std::string& line : lines_) {
            if (line.compare(0, prefix.size(), prefix) == 0) {
                found = line;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<std::string> ChildProcess::linesStartingWith(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> found;
    for (const std::string& line : lines_) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

bool ChildProcess::exited(int& status) {
    if (pid_ <= 0) {
        return true;
    }
    // A pid can be waited for only once, so later calls answer from status_.
    if (!reaped_) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) != pid_) {
            return false;
        }
        reaped_ = true;
        // A normal exit with 3 gives 3; death by a signal gives -1.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    status = status_;
    return true;
}

int ChildProcess::stop(milliseconds grace) {
    int status = 0;
    if (exited(status)) {
        return status;
    }
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (exited(status)) {
            return status;
        }
        std::this_thread::sleep_for(kPoll);
    }
    kill(pid_, SIGKILL);
    // This wait may block because SIGKILL cannot be caught or ignored.
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
    status_ = -1;
    return -1;
}

int runToEnd(const std::vector<std::string>& command,
             const std::map<std::string, std::string>& environment, const std::string& errorFile,
             const std::string& directory, milliseconds timeout) {
    ChildProcess child(command, environment, errorFile, directory);
    if (!child.started()) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (!child.exited(status)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // With no grace time the polling loop is skipped and SIGKILL follows SIGTERM directly.
            child.stop(milliseconds(0));
            return -1;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return status;
}

}  // namespace corvane::livetest
