// Reading play script lines: words split at blanks, numbers checked whole.
#include "cli/play_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/number_text.h"

namespace corvane::host {
namespace {

// Turns one script line into a PlayAction and computes the points of a drag. parsePlayLine trims
// the line, looks up its first word in kVerbs and either keeps the rest as one text or has
// readArguments check the separate words. Nothing is run or opened here, so file names and render
// options are passed on unchecked. The same table supplies the help text and the usage shown in
// error messages.
constexpr std::string_view kBlanks = " \t\r\n";

// The usage text serves both the help and the message for a wrong argument count, so it has to
// match what readArguments accepts.
struct Verb {
    std::string_view name;
    PlayActionKind kind;
    std::string_view usage;
    std::string_view help;
};

// A new verb needs more than a row here: without a case in readArguments its arguments are
// accepted unread, and the list in the unknown action message is written out by hand.
constexpr Verb kVerbs[] = {
    {"press", PlayActionKind::press, "press X Y", "a mouse-down at panel pixel X, Y"},
    {"move", PlayActionKind::move, "move X Y", "a mouse-move"},
    {"release", PlayActionKind::release, "release", "a mouse-up where the pointer last was"},
    {"drag", PlayActionKind::drag, "drag X1 Y1 X2 Y2 [STEPS]",
     "a press, STEPS moves along the line (default one a pixel), a release"},
    {"wave", PlayActionKind::wave, "wave TEXT", "set the pin's wave text, as from a saved patch"},
    {"text", PlayActionKind::text, "text", "print the pin's wave text"},
    {"paint", PlayActionKind::paint, "paint FILE.png", "paint the panel and write it (at --scale)"},
    {"render", PlayActionKind::render, "render [OPTIONS] FILE.wav",
     "play the audio object as it is now; OPTIONS as for the render command: --pitch, "
     "--pitch-from, --pitch-to, --seconds, --rate, --block, --mute, --sync-hz, --quiet"},
    {"menu", PlayActionKind::menu, "menu CAPTION/CAPTION/...",
     "click a menu button and choose an item by its captions (Wave/Saw 1); CAPTION/- dismisses"},
};

// The result points into the given text and lives no longer than it does. Text made only of blanks
// gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
        // After the last word the search finds nothing and returns npos, the largest value, so min
        // brings the end back to the end of the text.
        const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Reads into 64 bits first, so that 3000000000 is refused instead of wrapping to a negative pixel.
// Negative coordinates within range are accepted. value is left alone on failure.
bool readCoordinate(const std::string& word, int32_t& value, std::string& error) {
    int64_t number = 0;
    if (!parseInteger(word, number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
        error = "'" + word + "' is not a whole number of pixels";
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

bool readArguments(const Verb& verb, const std::vector<std::string>& words, PlayAction& action,
                   std::string& error) {
    // There is always a first word, because parsePlayLine returns early on empty content.
    const std::size_t count = words.size() - 1;  // after the verb
    // Returns false so that a case can set the message and fail in one expression.
    const auto wrongCount = [&] {
        error = "'" + std::string(verb.name) + "' takes " +
                (verb.kind == PlayActionKind::release || verb.kind == PlayActionKind::text
                     ? std::string("no arguments")
                     : "these arguments: " + std::string(verb.usage));
        return false;
    };
    switch (verb.kind) {
        case PlayActionKind::press:
        case PlayActionKind::move:
            if (count != 2) {
                return wrongCount();
            }
            return readCoordinate(words[1], action.x, error) &&
                   readCoordinate(words[2], action.y, error);
        case PlayActionKind::release:
        case PlayActionKind::text:
            return count == 0 || wrongCount();
        case PlayActionKind::drag: {
            if (count != 4 && count != 5) {
                return wrongCount();
            }
            if (!readCoordinate(words[1], action.x, error) ||
                !readCoordinate(words[2], action.y, error) ||
                !readCoordinate(words[3], action.toX, error) ||
                !readCoordinate(words[4], action.toY, error)) {
                return false;
            }
            // One move a pixel along the longer side unless told otherwise.
            const int64_t longer = std::max(std::llabs(int64_t{action.toX} - action.x),
                                            std::llabs(int64_t{action.toY} - action.y));
            // From 0,0 to 30,40 the longer side is 40, which gives 40 moves. A drag that goes
            // nowhere still gets one, and a very long one stops at kMaxDragSteps. The differences
            // are taken in 64 bits because two int32_t ends can lie further apart than int32_t
            // holds.
            action.steps = static_cast<int32_t>(std::clamp<int64_t>(longer, 1, kMaxDragSteps));
            if (count == 5) {
                int64_t steps = 0;
                if (!parseInteger(words[5], steps) || steps < 1 || steps > kMaxDragSteps) {
                    error = "STEPS '" + words[5] + "' is not a whole number from 1 to " +
                            std::to_string(kMaxDragSteps);
                    return false;
                }
                action.steps = static_cast<int32_t>(steps);
            }
            return true;
        }
        case PlayActionKind::paint:
            if (count != 1) {
                return wrongCount();
            }
            action.argument = words[1];
            return true;
        case PlayActionKind::render:
            // Kept as written, even when empty; a missing file or a bad option is reported only
            // when the line runs.
            action.words.assign(words.begin() + 1, words.end());
            return true;
        default:
            return true;
    }
}

}  // namespace

bool parsePlayLine(std::string_view line, PlayAction& action, std::string& error) {
    // Clears whatever the caller's record held. The kind stays none for a blank line or a comment,
    // which counts as success.
    action = PlayAction();
    const std::string_view content = trimmed(line);
    // A # starts a comment only as the first character after leading blanks; later in a line it is
    // part of the arguments.
    if (content.empty() || content.front() == '#') {
        return true;
    }
    const std::vector<std::string> words = splitWords(content);
    for (const Verb& verb : kVerbs) {
        if (words[0] != verb.name) {
            continue;
        }
        action.kind = verb.kind;
        // The wave text and the menu path are the rest of the line, blanks and all.
        if (verb.kind == PlayActionKind::wave || verb.kind == PlayActionKind::menu) {
            // The trimmed content begins with the verb itself, so cutting off the verb's length
            // leaves the argument. Blanks inside it survive: menu Wave/Saw 1 gives Wave/Saw 1.
            action.argument = std::string(trimmed(content.substr(verb.name.size())));
            if (action.argument.empty()) {
                error = "'" + std::string(verb.name) + "' takes " + std::string(verb.usage);
                return false;
            }
            return true;
        }
        return readArguments(verb, words, action, error);
    }
    error = "unknown action '" + words[0] + "' (press, move, release, drag, wave, text, paint, " +
            "render, menu)";
    return false;
}

std::string playActionHelp() {
    std::string text = "script lines (blank lines and lines starting with # are skipped):\n";
    for (const Verb& verb : kVerbs) {
        std::string left(verb.usage);
        // Pads the usage to 28 columns so that the descriptions line up; a longer usage still gets
        // one blank after it.
        left.resize(std::max<std::size_t>(left.size() + 1, 28), ' ');
        text += "  " + left + std::string(verb.help) + "\n";
    }
    return text;
}

std::vector<DragPoint> dragPath(const PlayAction& drag) {
    std::vector<DragPoint> points;
    // A record that did not come from a drag line has steps at 0, which would divide by zero
    // below.
    const int32_t steps = std::max(drag.steps, 1);
    points.reserve(static_cast<std::size_t>(steps));
    const double dx = static_cast<double>(drag.toX) - drag.x;
    const double dy = static_cast<double>(drag.toY) - drag.y;
    // Each point is worked out from the start, so rounding does not add up, and the last has along
    // at exactly 1. From 0,0 to 10,5 in 2 steps the points are 5,3 and 10,5, as 2.5 rounds away
    // from zero.
    for (int32_t i = 1; i <= steps; ++i) {
        const double along = static_cast<double>(i) / steps;
        points.push_back(DragPoint{drag.x + static_cast<int32_t>(std::lround(dx * along)),
                                   drag.y + static_cast<int32_t>(std::lround(dy * along))});
    }
    return points;
}

}  // namespace corvane::host
