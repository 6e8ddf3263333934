// Signal handlers that keep an interrupted program from leaving a partial
// output file behind.
#include "cli/interrupt_cleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace corvane::host {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kMaxArmedName = 64;  // the temporary names are short and fixed

// Read by the handlers: plain values only.
volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t armedDirectory = -1;
char armedName[kMaxArmedName];
volatile std::sig_atomic_t pipeCame = 0;

extern "C" void removeArmedAndEnd(int signal) {
    if (armed != 0) {
        unlinkat(armedDirectory, armedName, 0);
    }
    // The handler was reset on entry, so this ends the program as the
    // signal itself would have, with the status the caller expects.
    std::raise(signal);
}

extern "C" void notePipe(int) {
    pipeCame = 1;
}

bool startedIgnored(int signal) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

sigset_t guardedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) {
        sigaddset(&set, signal);
    }
    sigaddset(&set, SIGPIPE);
    return set;
}

// Has handler take signal, with the given flags and no other signal blocked.
void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installInterruptCleanup() {
    for (const int signal : kEndingSignals) {
        if (!startedIgnored(signal)) {
            handle(signal, removeArmedAndEnd, SA_RESETHAND);
        }
    }
    if (!startedIgnored(SIGPIPE)) {
        handle(SIGPIPE, notePipe, SA_RESTART);
    }
}

void armInterruptCleanup(int directory, const char* name) {
    std::strncpy(armedName, name, kMaxArmedName - 1);
    armedName[kMaxArmedName - 1] = '\0';
    armedDirectory = directory;
    armed = 1;
}

void disarmInterruptCleanup() {
    armed = 0;
}

bool pipeSignalled() {
    return pipeCame != 0;
}

InterruptGuard::InterruptGuard() {
    const sigset_t set = guardedSignals();
    sigprocmask(SIG_BLOCK, &set, &saved_);
}

InterruptGuard::~InterruptGuard() {
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace corvane::host
