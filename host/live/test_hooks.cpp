// The test hooks' switches and their one output.
#include "live/test_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvane::live {
namespace {

bool switchedOn(const char* name) {
    const char* value = std::getenv(name);
    // Only the exact text 1 switches a hook on; an unset variable, an empty one, 0 or true leave
    // it off.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

bool reportWanted() {
    // The environment is read once, at the first call, so a later change of the variable has no
    // effect.
    static const bool wanted = switchedOn("CORVANE_LIVE_REPORT");
    return wanted;
}

bool floodWanted() {
    static const bool wanted = switchedOn("CORVANE_LIVE_FLOOD_SHAPES");
    return wanted;
}

void report(const std::string& what, const QRect& screenArea) {
    report(what + " " + std::to_string(screenArea.x()) + " " + std::to_string(screenArea.y()) +
           " " + std::to_string(screenArea.width()) + " " + std::to_string(screenArea.height()));
}

void report(const std::string& line) {
    if (reportWanted()) {
        std::fprintf(stdout, "%s\n", line.c_str());
        // A pipe is normally buffered in full, so without the flush a waiting test would not see
        // the line yet.
        std::fflush(stdout);
    }
}

}  // namespace corvane::live
