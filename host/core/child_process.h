// A program or a function run in a child process that the host starts and
// stops by its process id: what it writes to its output is read on a thread
// of its own, line by line and as a whole. POSIX systems only; the Windows
// validator starts its children itself.
#pragma once

#ifndef _WIN32

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::host {

using std::chrono::milliseconds;

struct ChildSettings {
    std::string directory;                           // where it runs; empty: here
    std::map<std::string, std::string> environment;  // added to this process's own
    std::string errorFile;   // standard error appended there; empty: this process's
    std::string outputFile;  // standard output written there afresh instead of read here
    // Standard error on a new pseudo-terminal instead, whose other side this receives.
    int* terminal = nullptr;
    // The signal mask and the signals a shell may have ignored back at their
    // defaults, and a standard input whose reads fail at once: as a user's
    // shell starts a program.
    bool asFromShell = false;
    // The child is sent SIGTERM should the thread that started it end first.
    bool endsWithParent = false;
};

// How a child ended.
struct ChildEnding {
    bool exited = false;  // false: killed by a signal
    int code = -1;        // the exit code when it exited
    int signal = 0;       // the signal that killed it otherwise
};

class ChildProcess {
  public:
    // Runs the program command[0], found on the PATH, with the other words as
    // its arguments. Its standard output is read here unless settings name a file.
    ChildProcess(const std::vector<std::string>& command, const ChildSettings& settings);
    // Runs `body` in a copy of this process; what it writes to the descriptor
    // it is given is read here, and its result is the exit code.
    ChildProcess(const std::function<int(int output)>& body, const ChildSettings& settings);
    // Stops the child if it still runs: SIGTERM, then SIGKILL.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The first output line starting with prefix, waiting up to timeout.
    std::optional<std::string> waitForLine(const std::string& prefix, milliseconds timeout);
    // Lines starting with prefix so far.
    std::vector<std::string> linesStartingWith(const std::string& prefix);
    // Waits up to timeout for the child to close its output; false on timeout.
    bool waitForOutputEnd(milliseconds timeout);
    // Everything it wrote so far, the line ends included.
    std::string output();

    // Without waiting: whether it ended, and how. A child that someone else
    // reaped counts as ended with code -1.
    bool ended(ChildEnding& ending);
    // The exit code without waiting, -1 for a signal.
    bool exited(int& status);
    // Waits for its end.
    ChildEnding wait();
    // SIGKILL, then waits for its end.
    ChildEnding kill();
    // Waits up to timeout for its end; SIGKILL after it. The exit code, or -1
    // for a signal or when it had to be killed.
    int waitForExit(milliseconds timeout);
    // SIGTERM, then waitForExit with the grace time.
    int stop(milliseconds grace = milliseconds(5000));

  private:
    ChildProcess() = default;
    void launch(const std::function<void(int output)>& inChild, const ChildSettings& settings);
    void readOutput(int descriptor);
    void note(int rawStatus);

    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string text_;
    std::vector<std::string> lines_;
    bool outputEnded_ = false;
    bool reaped_ = false;
    ChildEnding ending_;
};

// Runs a program to its end; its exit code (-1 when it could not start or was
// killed after the timeout).
int runToEnd(const std::vector<std::string>& command, const ChildSettings& settings,
             milliseconds timeout = milliseconds(20000));

}  // namespace corvane::host

#endif
