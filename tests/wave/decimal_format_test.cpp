// The two number printers: known strings, and agreement with glibc's printf on the native build.
#include "wave/decimal_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace corvane {
namespace {

// Turns what each printer appends into a string of its own and compares it with an expected text.
// The table tests use fixed strings; outside MinGW, a seeded generator also feeds random doubles
// to both printers and to snprintf. The general format is compared with %g directly, but the fixed
// format rounds exact ties away from zero, so its expected text comes from a reference function
// that nudges ties first.
std::string fixedOneDecimal(double value) {
    std::string text;
    appendFixedOneDecimal(text, value);
    return text;
}

std::string generalSix(double value) {
    std::string text;
    appendGeneralSix(text, value);
    return text;
}

struct KnownPrint {
    double value;
    const char* text;
};

const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(DecimalFormat, FixedOneDecimalKnownValues) {
    // The stored binary value is rounded, not the literal: 0.25 is an exact tie and goes away from
    // zero to 0.3, while 0.15 is stored just below its tie and gives 0.1. A negative value that
    // rounds to zero keeps its sign.
    const KnownPrint cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-0.04, "-0.0"},
        {-0.05, "-0.1"},
        {0.05, "0.1"},  // 0.05000000000000000277...
        {0.15, "0.1"},  // 0.14999999999999999444...
        {0.25, "0.3"},
        {0.75, "0.8"},
        {2.25, "2.3"},
        {-4.25, "-4.3"},
        {-4.5, "-4.5"},
        {9.95, "9.9"},  // 9.9499999999999992894...
        {9.96, "10.0"},
        {-99.975, "-100.0"},
        {2.5, "2.5"},
        {123456789.0, "123456789.0"},
        {1e20, "100000000000000000000.0"},
        {static_cast<double>(FLT_MAX) * 0.1 - 5.0, "34028234663852885981170418348451692544.0"},
        {0x1p-1074, "0.0"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {kNan, "nan"},
    };
    for (const KnownPrint& known : cases) {
        EXPECT_EQ(fixedOneDecimal(known.value), known.text) << known.value;
    }
}

TEST(DecimalFormat, GeneralSixKnownValues) {
    // The exponent form is chosen after rounding to six digits: 999999.5 becomes 1000000 and
    // prints as 1e+06, while 999999 stays plain. At the small end 0.0001 is still plain and 1e-5
    // is not.
    const KnownPrint cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {3.0, "3"},
        {static_cast<double>(-1.99f), "-1.99"},
        {static_cast<double>(4.19f), "4.19"},
        {2.5, "2.5"},
        {100000.0, "100000"},
        {999999.0, "999999"},
        {999999.5, "1e+06"},
        {1e6, "1e+06"},
        {1.5e7, "1.5e+07"},
        {123456.5, "123456"},  // a tie goes to the even digit
        {123457.5, "123458"},
        {0.0001, "0.0001"},
        {0.00012345678, "0.000123457"},
        {1e-5, "1e-05"},
        {1e100, "1e+100"},
        {-2147483648.0 * static_cast<double>(0.01f), "-2.14748e+07"},
        {0x1p-1074, "4.94066e-324"},
        {DBL_MAX, "1.79769e+308"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {kNan, "nan"},
    };
    for (const KnownPrint& known : cases) {
        EXPECT_EQ(generalSix(known.value), known.text) << known.value;
    }
}

#if !defined(__MINGW32__)

// Finite doubles of every kind: any bit pattern, quarters (the only one-decimal ties),
// integers, and values near the rounding boundaries of both formats.
class DoubleGenerator {
  public:
    double next() {
        switch (pick(0, 5)) {
            case 0: {
                double value;
                do {
                    const std::uint64_t bits = rng_();
                    std::memcpy(&value, &bits, sizeof value);
                } while (!std::isfinite(value));
                return value;
            }
            // An odd pick gives a tie: 9 / 4 is 2.25, halfway between 2.2 and 2.3.
            case 1:
                return sign() * pick(0, 4000000) / 4.0;
            case 2:
                return sign() * static_cast<double>(rng_() >> pick(0, 63));
            case 3:
                return sign() * pick(0, 2000000) / 20.0;  // near x.x5
            case 4:
                // The shift leaves 53 bits, which a double holds exactly, so the scaled value uses
                // the full mantissa.
                return sign() * std::ldexp(static_cast<double>(rng_() >> 11), pick(-80, 80));
            default:
                // Halving puts ties at the sixth digit: 246913 with a power of 0 gives 123456.5.
                return sign() * static_cast<double>(pick(0, 999999999)) *
                       std::pow(10.0, pick(-12, 12)) / 2.0;
        }
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    double sign() { return pick(0, 1) == 0 ? 1.0 : -1.0; }

    std::mt19937_64 rng_{20261223};
};

// The format must take exactly one double. The longest fixed text, 309 digits with a sign and one
// decimal, fits the buffer.
std::string libraryFormat(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// glibc rounds exact ties to even; the next long double away from zero (x86-64's 64-bit
// mantissa) shows the tie rounded away from zero instead.
std::string fixedOneDecimalReference(double value) {
    // Multiplying by four is exact short of overflow, so a tie shows as an odd whole number: 2.25
    // gives 9, whereas 4.5 gives 18 and is no tie.
    const double quadruple = value * 4.0;
    const bool tie = std::isfinite(quadruple) && quadruple == std::trunc(quadruple) &&
                     std::fmod(quadruple, 2.0) != 0.0;
    if (!tie) {
        return libraryFormat("%3.1f", value);
    }
    // For 2.25 this is a value barely above it, which prints as 2.3 where the tie itself would
    // print as 2.2.
    const long double away =
        std::nextafter(static_cast<long double>(value), value < 0 ? -HUGE_VALL : HUGE_VALL);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%3.1Lf", away);
    return buffer;
}

TEST(DecimalFormat, AgreesWithTheCLibrary) {
    constexpr int kCount = 40000;
    DoubleGenerator generator;
    int mismatches = 0;
    for (int i = 0; i < kCount && mismatches < 10; ++i) {
        const double value = generator.next();
        const std::string fixed = fixedOneDecimal(value);
        const std::string general = generalSix(value);
        if (fixed != fixedOneDecimalReference(value) || general != libraryFormat("%g", value)) {
            ++mismatches;
            // The %a form shows the exact double, so a failing value can be copied into a table
            // above.
            ADD_FAILURE() << libraryFormat("%a", value) << ": " << fixed << " " << general;
        }
    }
}

#endif

}  // namespace
}  // namespace corvane
