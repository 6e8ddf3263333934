// A look at a wave text before the host hands it on: how many bracketed
// pairs it holds, against the 31 harmonics the module reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::host {

constexpr std::size_t kWavePairs = 31;

// Counts "(x,y)": an opening bracket, one comma and a closing bracket with
// no other bracket between them.
std::size_t countWavePairs(std::string_view text);

// Empty for a text of kWavePairs pairs, else a warning that names the count.
std::string wavePairWarning(std::string_view text);

}  // namespace corvane::host
