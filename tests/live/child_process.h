// A program the tests start and stop by its process id: its standard output
// read line by line on a thread of its own, its errors kept in a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::livetest {

using std::chrono::milliseconds;

class ChildProcess {
  public:
    // environment: added to this process's own. Standard error goes to
    // errorFile; the program runs in directory (the test's own).
    ChildProcess(const std::vector<std::string>& command,
                 const std::map<std::string, std::string>& environment,
                 const std::string& errorFile, const std::string& directory);
    // Stops the program if it still runs: SIGTERM, then SIGKILL.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The first output line starting with prefix, waiting up to timeout.
    std::optional<std::string> waitForLine(const std::string& prefix, milliseconds timeout);
    // Lines starting with prefix so far.
    std::vector<std::string> linesStartingWith(const std::string& prefix);

    // SIGTERM, then waits for the exit; SIGKILL after the grace time. The
    // exit status, or -1 when it had to be killed.
    int stop(milliseconds grace = milliseconds(5000));
    bool exited(int& status);  // without waiting

  private:
    void readOutput(int descriptor);

    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
    bool reaped_ = false;
    int status_ = 0;
};

// Runs a program to its end; its exit status (-1 when it could not start or
// was killed after the timeout).
int runToEnd(const std::vector<std::string>& command,
             const std::map<std::string, std::string>& environment, const std::string& errorFile,
             const std::string& directory, milliseconds timeout = milliseconds(20000));

}  // namespace corvane::livetest
