// A progress line on standard error for long work: shown only on a
// terminal, only once the work has run about a second, and rewritten in
// place (percentage, time elapsed, time left) until it is cleared.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace corvane::host {

class ProgressLine {
  public:
    // Silent when quiet, or when standard error is not a terminal.
    ProgressLine(std::string label, bool quiet);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Cheap enough to call for every block: the clock is read only now and then.
    void update(int64_t done, int64_t total);
    // Removes the line, so that the next message starts on a clean line.
    void clear();

  private:
    using Clock = std::chrono::steady_clock;

    void show(int64_t done, int64_t total, double elapsed);

    std::string label_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    double lastShown_ = 0.0;  // seconds after the start
    int64_t nextLook_ = 0;    // the amount done at which the clock is read again
};

}  // namespace corvane::host
