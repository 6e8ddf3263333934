// Hooks for the live host's own tests, off unless the environment asks:
// CORVANE_LIVE_REPORT=1 prints what a test cannot see from outside (where
// the panel and the menu items lie on the screen, each pin text the panel
// sets, the audio thread's allocations at exit); CORVANE_LIVE_FLOOD_SHAPES=1
// makes the user-interface thread hand over pin texts as fast as it can.
#pragma once

#include <QRect>
#include <string>

namespace corvane::live {

bool reportWanted();
bool floodWanted();

// One line on standard output, flushed; nothing unless reports are wanted.
void report(const std::string& what, const QRect& screenArea);
void report(const std::string& line);

}  // namespace corvane::live
