// fork, and exec for a program; a pipe for the output; waitpid.
#include "core/child_process.h"

#ifndef _WIN32

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace corvane::host {
namespace {

constexpr milliseconds kPoll(10);
constexpr int kCannotEnterDirectory = 126;  // as a shell says it
constexpr int kCannotRun = 127;

// What the child does before it runs anything: the directory, the
// descriptors and the signals. Only calls a forked child may make.
void prepareChild(const ChildSettings& settings, int errors, int output) {
    if (settings.endsWithParent) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    }
    if (settings.asFromShell) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            std::signal(signal, SIG_DFL);
        }
    }
    if (!settings.directory.empty() && chdir(settings.directory.c_str()) != 0) {
        _exit(kCannotEnterDirectory);
    }
    if (settings.asFromShell) {
        const int input = open(".", O_RDONLY | O_DIRECTORY);
        dup2(input, STDIN_FILENO);
    }
    if (output >= 0) {
        dup2(output, STDOUT_FILENO);
    }
    if (errors >= 0) {
        dup2(errors, STDERR_FILENO);
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const ChildSettings& settings) {
    if (command.empty()) {
        return;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : settings.environment) {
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
    const int file =
        settings.outputFile.empty()
            ? -1
            : open(settings.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    launch(
        [&](int output) {
            if (file >= 0) {
                dup2(file, STDOUT_FILENO);
            } else {
                dup2(output, STDOUT_FILENO);
            }
            execvpe(argv[0], argv.data(), envp.data());
            _exit(kCannotRun);
        },
        settings);
    if (file >= 0) {
        close(file);
    }
}

ChildProcess::ChildProcess(const std::function<int(int output)>& body,
                           const ChildSettings& settings) {
    std::fflush(stdout);
    std::fflush(stderr);
    launch(
        [&](int output) {
            // A normal exit, so that a leak checker in the child still reports.
            std::exit(body(output));
        },
        settings);
}

void ChildProcess::launch(const std::function<void(int output)>& inChild,
                          const ChildSettings& settings) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    const int errors =
        settings.errorFile.empty()
            ? -1
            : open(settings.errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = settings.terminal != nullptr ? forkpty(settings.terminal, nullptr, nullptr, nullptr)
                                        : fork();
    if (pid_ == 0) {
        close(output[0]);
        prepareChild(settings, errors, -1);
        inChild(output[1]);
        _exit(kCannotRun);
    }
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
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            text_.append(buffer, static_cast<std::size_t>(count));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                lines_.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        arrived_.notify_all();
    }
    close(descriptor);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outputEnded_ = true;
    }
    arrived_.notify_all();
}

std::optional<std::string> ChildProcess::waitForLine(const std::string& prefix,
                                                     milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<std::string> found;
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

bool ChildProcess::waitForOutputEnd(milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [this] { return outputEnded_ || pid_ <= 0; });
}

std::string ChildProcess::output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

void ChildProcess::note(int rawStatus) {
    reaped_ = true;
    ending_.exited = WIFEXITED(rawStatus);
    ending_.code = ending_.exited ? WEXITSTATUS(rawStatus) : -1;
    ending_.signal = WIFSIGNALED(rawStatus) ? WTERMSIG(rawStatus) : 0;
}

bool ChildProcess::ended(ChildEnding& ending) {
    if (pid_ <= 0) {
        ending = ChildEnding{};
        return true;
    }
    if (!reaped_) {
        int raw = 0;
        const pid_t got = waitpid(pid_, &raw, WNOHANG);
        if (got == pid_) {
            note(raw);
        } else if (got < 0 && errno == ECHILD) {
            reaped_ = true;
            ending_ = ChildEnding{};
        } else {
            return false;
        }
    }
    ending = ending_;
    return true;
}

bool ChildProcess::exited(int& status) {
    ChildEnding ending;
    if (!ended(ending)) {
        return false;
    }
    status = ending.code;
    return true;
}

ChildEnding ChildProcess::wait() {
    if (pid_ > 0 && !reaped_) {
        int raw = 0;
        if (waitpid(pid_, &raw, 0) == pid_) {
            note(raw);
        } else {
            reaped_ = true;
            ending_ = ChildEnding{};
        }
    }
    return pid_ > 0 ? ending_ : ChildEnding{};
}

ChildEnding ChildProcess::kill() {
    ChildEnding ending;
    if (ended(ending)) {
        return ending;
    }
    ::kill(pid_, SIGKILL);
    return wait();
}

int ChildProcess::waitForExit(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (!exited(status)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill();
            return -1;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return status;
}

int ChildProcess::stop(milliseconds grace) {
    int status = 0;
    if (exited(status)) {
        return status;
    }
    ::kill(pid_, SIGTERM);
    return waitForExit(grace);
}

int runToEnd(const std::vector<std::string>& command, const ChildSettings& settings,
             milliseconds timeout) {
    ChildProcess child(command, settings);
    return child.started() ? child.waitForExit(timeout) : -1;
}

}  // namespace corvane::host

#endif
