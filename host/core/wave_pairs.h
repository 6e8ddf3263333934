// The wave text as a host sees it: bracketed "(x,y)" pairs, one a harmonic.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::host {

// The module reads 31 harmonics from the text. A host learns that count from
// nowhere but the text's format, so it keeps it here, once.
constexpr std::size_t kWavePairs = 31;

// The two numbers of one pair as written.
struct WavePair {
    std::string_view x;
    std::string_view y;
};

// Reads the pair that starts at `at`: an opening bracket, one comma and a
// closing bracket with no other bracket between them. On success `at`
// moves past the closing bracket.
bool readWavePair(std::string_view text, std::size_t& at, WavePair& pair);

// Counts the pairs anywhere in the text, whatever stands between them.
std::size_t countWavePairs(std::string_view text);

// Empty for a text of kWavePairs pairs, else a warning that names the count.
std::string wavePairWarning(std::string_view text);

}  // namespace corvane::host
