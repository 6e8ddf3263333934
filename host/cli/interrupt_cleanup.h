// What a signal that ends the program leaves behind: the one named temporary
// output file that may exist at a time is removed first, and SIGPIPE becomes
// a failed write with a message instead of a silent end.
#pragma once

#include <csignal>

namespace corvane::host {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (which remove the
// armed file and then end the program by the same signal) and for SIGPIPE
// (which only records that it came). A signal that the program was started
// with ignored stays ignored.
void installInterruptCleanup();

// The file the handlers remove: a name in the directory open as directory.
// The name is copied; one file at a time. Call with the signals blocked.
void armInterruptCleanup(int directory, const char* name);
void disarmInterruptCleanup();

// True once a SIGPIPE has come: long work stops as it would after a failed write.
bool pipeSignalled();

// Blocks the four signals for its lifetime, so that a file name and the
// handlers' record of it change together.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    sigset_t saved_;  // the mask before
};

}  // namespace corvane::host
