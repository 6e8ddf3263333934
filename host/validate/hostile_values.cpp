// Hostile texts and samples, all drawn from the check's seeded generator.
#include "validate/hostile_values.h"

#include <cmath>
#include <limits>

namespace corvane::validate {
namespace {

// Makes nonsense input for module checks: texts that are empty, absent, huge, random or full of
// odd numbers, and floats such as NaN, infinities and denormals. hostileText rolls once for the
// kind of text and leaves the longer ones to a helper, and hostileSample picks one float in a
// similar way. Each draw advances the caller's Random, so adding, dropping or reordering a draw
// changes everything that follows for the same seed.
constexpr std::size_t kHugeTextBytes = 1u << 20;
constexpr int kPairs = 31;

// Values at or past the limits of common number types, mixed with broken spellings. For example,
// 1e39 is too large for a float but not for a double, 1e400 is too large for both, 2147483648 is
// one above the largest 32-bit int, and "1e" lacks its exponent digits.
const char* const kExtremeNumbers[] = {
    "1e39",
    "-1e39",
    "3e38",
    "-3e38",
    "1e-45",
    "-1e-45",
    "nan",
    "-nan",
    "NaN",
    "inf",
    "-inf",
    "INF",
    "infinity",
    "1e308",
    "-1e308",
    "1e400",
    "1e-400",
    "0x1p3",
    "1e999999999999",
    "99999999999999999999999999999999",
    "-0",
    "3.4028235e38",
    "2e8",
    "-2e8",
    "2147483648",
    "-2147483649",
    "1e",
    "e5",
    ".",
    "-",
    "+.e-",
    "0.0000000000000000000000000000000000000000000001",
};

std::string number(Random& random) {
    const std::size_t count = sizeof kExtremeNumbers / sizeof kExtremeNumbers[0];
    return kExtremeNumbers[random.between(0, static_cast<int64_t>(count) - 1)];
}

std::string ordinary(Random& random, int64_t lowest, int64_t highest) {
    const int64_t tenths = random.between(lowest * 10, highest * 10);
    // The sign is kept apart because the whole part alone can lose it: -5 tenths gives "-" and
    // then 5 / 10 = 0 and 5 % 10 = 5, so "-0.5".
    std::string text = tenths < 0 ? "-" : "";
    const int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return text + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

std::string hugeText(Random& random) {
    std::string text;
    // The loops below stop at the first size that reaches the limit, and a pair has at most 11
    // characters, as in "(-5.0,-5.0)", so 64 spare bytes hold the last one without a new
    // allocation.
    text.reserve(kHugeTextBytes + 64);
    switch (random.between(0, 3)) {
        case 0:  // one endless number
            text = "(" + std::string(kHugeTextBytes, '9') + "," +
                   std::string(kHugeTextBytes / 4, '7') + ")";
            break;
        case 1:  // pairs without end
            while (text.size() < kHugeTextBytes) {
                text += "(" + ordinary(random, -5, 5) + "," + ordinary(random, -5, 5) + ")";
            }
            break;
        case 2:  // separators only
            while (text.size() < kHugeTextBytes) {
                text += "(,";
            }
            break;
        default:  // a long run of digits after a decimal point, then a pair
            text = "(0." + std::string(kHugeTextBytes, '3') + ",1e" + std::string(4096, '9') + ")";
            break;
    }
    return text;
}

}  // namespace

const char* textKindName(TextKind kind) {
    switch (kind) {
        case TextKind::empty:
            return "empty text";
        case TextKind::null:
            return "null text";
        case TextKind::huge:
            return "1 MB text";
        case TextKind::randomBytes:
            return "random bytes";
        case TextKind::extremeNumbers:
            return "extreme numbers";
        case TextKind::plainWave:
            return "plain wave";
    }
    // Reached only by a value outside the enumerators; without a default case, a compiler can
    // still warn about a new kind that has no name here.
    return "?";
}

std::string plainWaveText(Random& random) {
    std::string text;
    for (int i = 0; i < kPairs; ++i) {
        text += "(" + ordinary(random, -5, 5) + "," + ordinary(random, -5, 5) + ")";
    }
    return text;
}

std::string extremeWaveText(Random& random) {
    std::string text;
    for (int i = 0; i < kPairs; ++i) {
        // About 30 % of the x values and 70 % of the y values are extreme, so most pairs break in
        // the level rather than the position.
        const std::string x = random.perMille(300) ? number(random) : ordinary(random, -5, 5);
        const std::string y = random.perMille(700) ? number(random) : ordinary(random, -5, 5);
        text += "(" + x + "," + y + ")";
    }
    return text;
}

HostileText hostileText(Random& random) {
    HostileText result;
    const int64_t roll = random.between(0, 99);
    // The bounds are cumulative over 0 .. 99: 8 % empty, 8 % null, 3 % huge, 26 % random bytes, 35
    // % extreme numbers and 20 % plain waves.
    if (roll < 8) {
        result.kind = TextKind::empty;
    } else if (roll < 16) {
        result.kind = TextKind::null;
        // A std::string cannot be null, so the flag carries that case while the text stays empty.
        result.isNull = true;
    } else if (roll < 19) {
        result.kind = TextKind::huge;
        result.text = hugeText(random);
    } else if (roll < 45) {
        result.kind = TextKind::randomBytes;
        const int64_t length = random.between(0, 400);
        for (int64_t i = 0; i < length; ++i) {
            // Mostly the characters the parser looks at, sometimes any byte.
            static constexpr char kLikely[] = "(),.-+eE0123456789 \t\n";
            // The upper bound is the last real character: sizeof counts the closing NUL, and
            // between includes both its ends. The other branch starts at 1 to keep NUL out as
            // well.
            const char c = random.perMille(600) ? kLikely[random.between(0, sizeof kLikely - 2)]
                                                : static_cast<char>(random.between(1, 255));
            result.text += c;
        }
    } else if (roll < 80) {
        result.kind = TextKind::extremeNumbers;
        result.text = extremeWaveText(random);
    } else {
        result.kind = TextKind::plainWave;
        result.text = plainWaveText(random);
    }
    return result;
}

float hostileSample(Random& random) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float palette[] = {
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
        kInf,
        -kInf,
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        1e-40f,
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        1e30f,
        -1e30f,
        0.0f,
        -0.0f,
        0.5f,
        0.9f,
        -0.1f,
    };
    // One sample in ten is a random bit pattern, two in ten are ordinary values from -1 to 1 in
    // steps of 0.001, and the remaining seven come from the palette.
    const int64_t roll = random.between(0, 99);
    if (roll < 10) {
        return random.anyFloatBits();
    }
    if (roll < 30) {
        return static_cast<float>(random.between(-1000, 1000)) / 1000.0f;
    }
    return palette[random.between(0, sizeof palette / sizeof palette[0] - 1)];
}

}  // namespace corvane::validate
