// Child processes for checks: fork on POSIX systems, the program started
// again for one check on Windows. The child's step lives where the report of
// a crash or hang can still read it.
#include "validate/isolation.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>

#include "core/child_process.h"
#endif

namespace corvane::validate {
namespace {

// Keeps a crashing or hanging check from ending without a report. runIsolated runs the check in a
// child and turns its exit code and output into one ChildResult. guardThisProcess serves the
// process that runs the check itself: signal handlers and a watchdog thread print the failure line
// and exit through endGuarded. On POSIX the parent enforces the time limit and takes the last step
// from shared memory; on Windows the child guards itself and the parent waits a little longer. The
// guard's state is global, so it covers one check at a time, and releaseGuard must follow a
// finished check or the watchdog ends the process.
constexpr std::size_t kNameRoom = 64;
constexpr auto kWatchInterval = std::chrono::milliseconds(50);

// What a crash handler needs, kept in plain storage.
char guardedName[kNameRoom];
unsigned long long guardedSeed = 0;
std::atomic<bool> guardActive{false};
// Raised by each guard and each release, so a watchdog can tell whether its check is still the
// current one. With guardActive alone, a thread that slept through a release and the next guard
// would end the new check at the old deadline.
std::atomic<unsigned> guardGeneration{0};

// A string_view need not end in NUL, which the C formatting requires. 63 characters and the NUL
// just fill guardedName.
std::string copyName(std::string_view name) {
    return std::string(name.substr(0, kNameRoom - 1));
}

double secondsFor(const ValidateOptions& options) {
    // A positive limit wins even over quick; zero, negative values and NaN fall through to the
    // defaults.
    if (options.secondsPerCheck > 0.0) {
        return options.secondsPerCheck;
    }
    return options.quick ? kQuickSecondsPerCheck : kDefaultSecondsPerCheck;
}

constexpr std::size_t kHangRoom = 64;

// "hung for more than 0.25 s": a time limit below a second keeps its fraction.
void describeHang(char (&how)[kHangRoom], double seconds) {
    // The parameter is a reference to an array, so sizeof gives the full 64; for a plain pointer
    // it would give the pointer's size.
    std::snprintf(how, sizeof how, "hung for more than %g s", seconds);
}

// The line for a check that did not finish; plain formatting that a signal
// handler may use.
int formatEndLine(char* buffer, std::size_t size, const char* name, const char* how,
                  const StepMark& step, unsigned long long seed) {
    // The result is the length of the whole line, even if it did not fit. A mark with label open,
    // number 3 and detail 0 and the seed 7 end the line with "at step open #3 (0), seed 7".
    return std::snprintf(buffer, size, "FAILED  %s: %s at step %s #%lld (%lld), seed %llu\n", name,
                         how, step.label != nullptr ? step.label : "?",
                         static_cast<long long>(step.number), static_cast<long long>(step.detail),
                         seed);
}

void writeOut(const char* text, int length) {
#ifdef _WIN32
    std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
    std::fflush(stdout);
#else
    // A bare system call, allowed in a signal handler; a stdio call could wait for a stream lock
    // that the interrupted code holds.
    ssize_t ignored = ::write(STDOUT_FILENO, text, static_cast<std::size_t>(length));
    (void)ignored;
#endif
}

[[noreturn]] void endGuarded(const char* how, int code) {
    char line[512];
    const int length =
        formatEndLine(line, sizeof line, guardedName, how, *currentStep(), guardedSeed);
    if (length > 0) {
        // A length of 600 is cut to 511, the characters that the buffer holds before its NUL.
        writeOut(line, length < static_cast<int>(sizeof line) ? length
                                                              : static_cast<int>(sizeof line) - 1);
    }
    // _Exit skips destructors and atexit handlers, which could crash again or block in the damaged
    // process.
    std::_Exit(code);
}

extern "C" void onFatalSignal(int signal) {
    const char* how = "crashed";
    switch (signal) {
        case SIGSEGV:
            how = "crashed with a segmentation fault (SIGSEGV)";
            break;
        case SIGFPE:
            how = "crashed with an arithmetic fault (SIGFPE)";
            break;
        case SIGILL:
            how = "crashed with an illegal instruction (SIGILL)";
            break;
        case SIGABRT:
            how = "aborted (SIGABRT)";
            break;
        default:
            // SIGBUS, registered only outside Windows, arrives here and keeps the plain "crashed".
            break;
    }
    endGuarded(how, kChildCrashed);
}

#ifdef _WIN32
LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers) {
    // In this form an access violation reads 0xC0000005.
    char how[96];
    std::snprintf(how, sizeof how, "crashed with exception 0x%08lX",
                  static_cast<unsigned long>(pointers->ExceptionRecord->ExceptionCode));
    endGuarded(how, kChildCrashed);
}
#endif

void watch(unsigned generation, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (guardActive && guardGeneration == generation) {
        if (std::chrono::steady_clock::now() >= deadline) {
            char how[kHangRoom];
            describeHang(how, seconds);
            // Runs on the watchdog's own thread, as the checked one may never return, and ends the
            // whole process.
            endGuarded(how, kChildHung);
        }
        std::this_thread::sleep_for(kWatchInterval);
    }
}

#ifndef _WIN32

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "a segmentation fault (SIGSEGV)";
        case SIGBUS:
            return "a bus error (SIGBUS)";
        case SIGFPE:
            return "an arithmetic fault (SIGFPE)";
        case SIGILL:
            return "an illegal instruction (SIGILL)";
        case SIGABRT:
            return "an abort (SIGABRT)";
        default:
            return "a signal";
    }
}

std::string endLine(const Check& check, const std::string& how, const StepMark& step,
                    uint64_t seed) {
    char line[512];
    formatEndLine(line, sizeof line, copyName(check.name).c_str(), how.c_str(), step, seed);
    std::string text = line;
    // ChildResult::line carries no newline. A line cut at 511 characters has already lost its own,
    // hence the test.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

#endif

}  // namespace

void guardThisProcess(const Check& check, const ValidateOptions& options) {
    // Name and seed are stored before the handlers are installed, so that a crash right afterwards
    // finds them.
    std::snprintf(guardedName, sizeof guardedName, "%s", copyName(check.name).c_str());
    guardedSeed = options.seed;
    for (int signal : {SIGSEGV, SIGFPE, SIGILL, SIGABRT}) {
        std::signal(signal, onFatalSignal);
    }
#ifdef _WIN32
    SetUnhandledExceptionFilter(onUnhandledException);
    // Without these modes Windows may show an error dialog and wait for a user, which turns a
    // crash into a hang.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#else
    std::signal(SIGBUS, onFatalSignal);
#endif
    guardActive = true;
    const unsigned generation = ++guardGeneration;
    // Nobody joins the thread: it ends at its next look after releaseGuard, at most about 50 ms
    // later, or with the process.
    std::thread(watch, generation, secondsFor(options)).detach();
}

void releaseGuard() {
    // Lifts the time limit only; the signal handlers stay installed.
    guardActive = false;
    ++guardGeneration;
}

#ifndef _WIN32

ChildResult runIsolated(const Check& check, const ValidateOptions& options, const ValidatorProgram&,
                        CheckRunner runner) {
    ChildResult result;
    // Mapped as shared before the fork, so the parent can read the child's last step even after
    // the child was killed. In private memory the child's writes would stay in its own copy.
    void* shared =
        mmap(nullptr, sizeof(StepMark), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        result.line = "FAILED  " + copyName(check.name) + ": no shared memory for the child";
        return result;
    }
    StepMark* const step = new (shared) StepMark();
    StepMark* const previous = currentStep();
    host::ChildProcess child(
        [&](int output) {
            currentStep() = step;
            const CheckOutcome outcome = runner(check, options);
            const std::string line = resultLine(check.name, outcome, options.seed) + "\n";
            ssize_t ignored = ::write(output, line.data(), line.size());
            (void)ignored;
            return outcome.passed ? kChildPassed : kChildFailed;
        },
        host::ChildSettings());
    if (!child.started()) {
        munmap(shared, sizeof(StepMark));
        result.line = "FAILED  " + copyName(check.name) + ": fork failed";
        return result;
    }
    const double seconds = secondsFor(options);
    const bool hung = !child.waitForOutputEnd(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(seconds)));
    const host::ChildEnding ending = hung ? child.kill() : child.wait();
    std::string output = child.output();
    // Copied out now, because step points into the mapping that is about to go.
    const StepMark last = *step;
    currentStep() = previous;
    munmap(shared, sizeof(StepMark));
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    // Tested before the signal: a child killed for its hang also ends by a signal and would be
    // reported as crashed.
    if (hung) {
        char how[kHangRoom];
        describeHang(how, seconds);
        result.line = endLine(check, how, last, options.seed);
    } else if (ending.signal != 0) {
        result.line = endLine(check, std::string("crashed with ") + signalName(ending.signal), last,
                              options.seed);
    } else if (ending.exited && ending.code == kChildPassed && !output.empty()) {
        // A pass needs both code 0 and a printed line, so a module that calls exit(0) in the
        // middle of a check does not pass.
        result.passed = true;
        result.line = output;
    } else if (ending.exited && ending.code == kChildFailed && !output.empty()) {
        result.line = output;
    } else {
        const int code = ending.code;
        result.line = endLine(
            check, "ended with exit code " + std::to_string(code) + " (a sanitizer report above?)",
            last, options.seed);
        if (!output.empty()) {
            result.line = output + "\n" + result.line;
        }
    }
    return result;
}

#else

namespace {

// Windows hands a child one command line, which it splits itself. Quotes keep a path with spaces
// in one piece, and a"b becomes "a\"b".
std::string quoted(const std::string& argument) {
    std::string text = "\"";
    for (char c : argument) {
        if (c == '"') {
            text += '\\';
        }
        text += c;
    }
    return text + "\"";
}

}  // namespace

ChildResult runIsolated(const Check& check, const ValidateOptions& options,
                        const ValidatorProgram& program, CheckRunner) {
    ChildResult result;
    const std::string name = copyName(check.name);
    std::string command = quoted(program.path);
    for (const std::string& argument : program.childPrefix) {
        command += " " + quoted(argument);
    }
    char seconds[32];
    // The resolved limit is passed on, so the child's watchdog uses the same one from which waitMs
    // is computed below.
    std::snprintf(seconds, sizeof seconds, "%g", secondsFor(options));
    command += " --in-process --filter " + quoted(name) + " --seed " +
               std::to_string(static_cast<unsigned long long>(options.seed)) + " --seconds " +
               seconds + (options.quick ? " --quick" : "") + " " + quoted(options.modulePath);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // The pipe is read only after the child has ended, so its buffer, 65536 bytes, has to hold
    // what the child prints.
    constexpr DWORD kPipeBytes = 1 << 16;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, kPipeBytes)) {
        result.line = "FAILED  " + name + ": no pipe for the child";
        return result;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::vector<char> commandLine(command.begin(), command.end());
    commandLine.push_back('\0');
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // The parent's copy has to go: ReadFile reports the end only when the last write handle is
    // closed, and the loop below would otherwise wait forever.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        result.line = "FAILED  " + name + ": cannot start " + program.path;
        return result;
    }
    // The child's own watchdog reports a hang; this is the last resort.
    constexpr double kGraceSeconds = 15.0;
    // A limit of 10 s gives (10 + 15) * 1000 = 25000 ms.
    const DWORD waitMs = static_cast<DWORD>((secondsFor(options) + kGraceSeconds) * 1000.0);
    const bool hung = WaitForSingleObject(process.hProcess, waitMs) == WAIT_TIMEOUT;
    if (hung) {
        TerminateProcess(process.hProcess, kChildHung);
        // TerminateProcess returns before the process is gone; without this wait the exit code
        // could still read as that of a running process.
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        output.append(buffer, got);
    }
    CloseHandle(readEnd);
    std::string cleaned;
    for (char c : output) {
        if (c != '\r') {
            cleaned += c;
        }
    }
    while (!cleaned.empty() && cleaned.back() == '\n') {
        cleaned.pop_back();
    }
    if (code == kChildPassed && !cleaned.empty()) {
        result.passed = true;
        result.line = cleaned;
    } else if ((code == kChildFailed || code == kChildCrashed || code == kChildHung) &&
               !cleaned.empty()) {
        result.line = cleaned;
    } else {
        char how[96];
        std::snprintf(how, sizeof how, "FAILED  %s: %s with exit code 0x%08lX, seed %llu",
                      name.c_str(), hung ? "hung, then ended" : "ended",
                      static_cast<unsigned long>(code),
                      static_cast<unsigned long long>(options.seed));
        result.line = cleaned.empty() ? std::string(how) : cleaned + "\n" + how;
    }
    return result;
}

#endif

}  // namespace corvane::validate
