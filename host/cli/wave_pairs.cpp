// Counting the bracketed pairs of a wave text.
#include "cli/wave_pairs.h"

namespace corvane::host {

// Counts "(x,y)" groups and words a warning when there are not kWavePairs of them. Only brackets
// and commas matter: "(,)" counts, "(1,2,3)" does not.
std::size_t countWavePairs(std::string_view text) {
    std::size_t pairs = 0;
    std::size_t at = 0;
    while ((at = text.find('(', at)) != std::string_view::npos) {
        const std::size_t end = text.find_first_of("()", at + 1);
        if (end == std::string_view::npos) {
            break;
        }
        if (text[end] == ')') {
            const std::string_view inside = text.substr(at + 1, end - at - 1);
            const std::size_t comma = inside.find(',');
            if (comma != std::string_view::npos &&
                inside.find(',', comma + 1) == std::string_view::npos) {
                ++pairs;
            }
        }
        // Resumes on the bracket itself, since an opening one may start the next pair: "((1,2)"
        // counts as one.
        at = end;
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
