// Inputs a careless or hostile host may hand a module: wave texts and
// signal values that make no sense.
#pragma once

#include <cstdint>
#include <string>

#include "validate/random.h"

namespace corvane::validate {

enum class TextKind {
    empty,
    null,
    huge,            // about a megabyte
    randomBytes,     // any bytes but NUL
    extremeNumbers,  // 1e39, -1e39, 3e38, 1e-45, nan, inf and such
    plainWave,       // 31 well-formed pairs with levels in range
};

struct HostileText {
    TextKind kind = TextKind::empty;
    bool isNull = false;
    std::string text;
};

HostileText hostileText(Random& random);
const char* textKindName(TextKind kind);

// 31 well-formed pairs, y in -5 .. 5.
std::string plainWaveText(Random& random);
// 31 pairs whose y values are taken from the extreme numbers.
std::string extremeWaveText(Random& random);

// NaN, infinities, denormals, huge values, zeros or an ordinary pitch.
float hostileSample(Random& random);

// The sample rates every check set draws from.
constexpr float kSampleRates[] = {1.0f, 1000.0f, 4000.0f, 8000.0f, 44100.0f, 192000.0f, 768000.0f};

}  // namespace corvane::validate
