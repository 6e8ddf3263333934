// The lines of a play script: one editing action a line, read into plain
// records before anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::host {

enum class PlayActionKind {
    none,     // a blank line or a comment
    press,    // press X Y
    move,     // move X Y
    release,  // release
    drag,     // drag X1 Y1 X2 Y2 [STEPS]
    wave,     // wave TEXT
    text,     // text
    paint,    // paint FILE.png
    render,   // render [OPTIONS] FILE.wav
    menu      // menu CAPTION/CAPTION/...
};

struct PlayAction {
    PlayActionKind kind = PlayActionKind::none;
    int32_t x = 0;  // press and move; the start of a drag
    int32_t y = 0;
    int32_t toX = 0;  // the end of a drag
    int32_t toY = 0;
    int32_t steps = 0;               // moves of a drag
    std::string argument;            // the wave text, the file, the menu path
    std::vector<std::string> words;  // render: its options and file, as written
};

constexpr int32_t kMaxDragSteps = 100000;

// Fails with a message that names the fault (the caller adds the line number).
bool parsePlayLine(std::string_view line, PlayAction& action, std::string& error);

// Every action with its arguments and what it does, for the help text.
std::string playActionHelp();

// The points a drag moves through after its press, the last one its end.
struct DragPoint {
    int32_t x;
    int32_t y;
};
std::vector<DragPoint> dragPath(const PlayAction& drag);

}  // namespace corvane::host
