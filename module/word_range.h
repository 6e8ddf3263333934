// Words that the host passes where an int32 belongs: a pin index, a
// coordinate. On the 64-bit build a word is wider than int32; a value beyond
// int32 is out of range like any other far-off value, so it becomes the
// nearest int32 limit, never its low 32 bits.
#pragma once

#include <corvane/host_callback.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane {

constexpr int32_t wordAsInt32(CorvaneWord word) {
    return static_cast<int32_t>(std::clamp<CorvaneWord>(word, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
}

}  // namespace corvane
