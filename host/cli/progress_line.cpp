// The progress line: "render: 42%, 0:03 elapsed, about 0:04 left".
#include "cli/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace corvane::host {
namespace {

// Shows progress on standard error without slowing the work it reports on. update first compares
// the amount done with nextLook_ and reads the clock only past that mark; show then writes the
// line if enough time has passed. shown_ records whether a line is on the terminal, so clear,
// which the destructor also calls, erases only what was written.
constexpr double kFirstShowSeconds = 1.0;
constexpr double kRefreshSeconds = 0.25;
constexpr int64_t kLooksPerRun = 2000;  // clock reads spread over the whole work
constexpr const char* kEraseLine = "\r\033[K";

std::string clockText(double seconds) {
    // Fractions of a second are cut off: 75.9 gives 1:15.
    const auto whole = static_cast<long long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

void writeError(const std::string& text) {
    // Nothing to be done when the terminal has gone.
    const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
}

}  // namespace

ProgressLine::ProgressLine(std::string label, bool quiet)
    : label_(std::move(label)),
      enabled_(!quiet && isatty(STDERR_FILENO) == 1),
      start_(Clock::now()) {}

ProgressLine::~ProgressLine() {
    clear();
}

void ProgressLine::update(int64_t done, int64_t total) {
    if (!enabled_ || done < nextLook_ || total <= 0) {
        return;
    }
    // With a total of 1000000 the clock is read every 500 units; below 4000 the step is 1.
    nextLook_ = done + std::max<int64_t>(1, total / kLooksPerRun);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    if (elapsed < kFirstShowSeconds || (shown_ && elapsed - lastShown_ < kRefreshSeconds)) {
        return;
    }
    show(done, total, elapsed);
}

void ProgressLine::show(int64_t done, int64_t total, double elapsed) {
    const double fraction = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
    std::string line = kEraseLine + label_ + ": " +
                       std::to_string(static_cast<int>(fraction * 100.0)) + "%, " +
                       clockText(elapsed) + " elapsed";
    if (fraction > 0.0) {
        // Assumes a steady pace: 25% after 10 seconds leaves 10 * 0.75 / 0.25, or 30 seconds. At
        // zero there is no pace to go by, and the division would fail.
        line += ", about " + clockText(elapsed * (1.0 - fraction) / fraction) + " left";
    }
    writeError(line);
    shown_ = true;
    lastShown_ = elapsed;
}

void ProgressLine::clear() {
    if (shown_) {
        writeError(kEraseLine);
        shown_ = false;
    }
}

}  // namespace corvane::host
