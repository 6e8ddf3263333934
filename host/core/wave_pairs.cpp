// Reading and counting the bracketed pairs of a wave text.
#include "core/wave_pairs.h"

namespace corvane::host {

// Finds and counts bracketed pairs without copying the text: the two parts of a pair are views
// into it, valid only as long as the text is. countWavePairs() tries readWavePair() at each
// opening bracket it reaches, and wavePairWarning() compares the total with the expected count. A
// failed read leaves both the position and the pair untouched, and the parts are not checked to be
// numbers.
bool readWavePair(std::string_view text, std::size_t& at, WavePair& pair) {
    if (at >= text.size() || text[at] != '(') {
        return false;
    }
    const std::size_t end = text.find_first_of("()", at + 1);
    if (end == std::string_view::npos || text[end] != ')') {
        return false;
    }
    const std::string_view inside = text.substr(at + 1, end - at - 1);
    const std::size_t comma = inside.find(',');
    if (comma == std::string_view::npos || inside.find(',', comma + 1) != std::string_view::npos) {
        return false;
    }
    pair.x = inside.substr(0, comma);
    pair.y = inside.substr(comma + 1);
    at = end + 1;
    return true;
}

std::size_t countWavePairs(std::string_view text) {
    std::size_t pairs = 0;
    WavePair pair;
    for (std::size_t at = text.find('('); at != std::string_view::npos;) {
        std::size_t next = at;
        if (readWavePair(text, next, pair)) {
            ++pairs;
        } else {
            // Moves on by one character only, so that in "((1,2)" the failed first bracket does
            // not hide the pair behind it.
            next = at + 1;
        }
        at = text.find('(', next);
    }
    return pairs;
}

std::string wavePairWarning(std::string_view text) {
    const std::size_t pairs = countWavePairs(text);
    if (pairs == kWavePairs) {
        return {};
    }
    return "warning: the wave text holds " + std::to_string(pairs) + " bracketed pair" +
           (pairs == 1 ? "" : "s") + ", not " + std::to_string(kWavePairs);
}

}  // namespace corvane::host
