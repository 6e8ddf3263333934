// Standard output with every write checked: a full disk or a closed pipe is
// noticed with its reason, so that the program can say so and fail.
#pragma once

#include <string>

namespace corvane::host {

// Puts a recording layer under std::cout; what it writes still goes through
// the C library's stdout, in order with everything else written there.
void watchStandardOutput();

// Flushes standard output. On a failure since the last call (or now) gives
// the reason, once: the fault is reported once, and later calls succeed.
bool flushStandardOutput(std::string& error);

}  // namespace corvane::host
