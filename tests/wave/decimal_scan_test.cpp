// The decimal scanner: known values, huge inputs, and agreement with the C library's strtod.
#include "wave/decimal_scan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#if defined(__MINGW32__)
// Checks both results of the scanner, the value and the number of characters it consumed. Tables
// cover syntax, rounding and range limits, and megabyte texts cover digits and exponents far
// beyond what a double needs. The last test builds random texts, many of them from the exact
// digits of doubles and of the midpoints between them, and expects the same value bits and length
// as the C library's strtod. Fixed seeds make a failing run repeatable.
extern "C" double __mingw_strtod(const char*, char**);
#else
#include <locale.h>
#endif

#include "support/float_bits.h"

namespace corvane {
namespace {

using testing::bitsOf;

// This is 2^1024 - 2^970. The largest double has an odd mantissa, so rounding the tie to even goes
// up, to infinity.
constexpr const char* kLargestTie =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475"
    "09466490179775872070963302864166928879109465555478519404026306574886715058206819"
    "08902000708383676273854845817711531764475730270069855571366959622842914819860834"
    "936475292719074168444365510704342711559699508093042880177904174497792";
// One less than the tie in the last digit, so the nearest double is the largest finite one.
constexpr const char* kBelowLargestTie =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475"
    "09466490179775872070963302864166928879109465555478519404026306574886715058206819"
    "08902000708383676273854845817711531764475730270069855571366959622842914819860834"
    "936475292719074168444365510704342711559699508093042880177904174497791";

// The length counts leading white space and the sign, but is 0 when no number follows them.
struct KnownScan {
    const char* text;
    double value;
    std::size_t length;
};

// Words such as inf and nan are no numbers here, and a hexadecimal prefix gives just its leading
// 0. An exponent without digits is left unread, so "1e+" has length 1. 9007199254740993 is 2^53 +
// 1, a tie that goes to the even neighbour ending in 992; any later nonzero digit moves it to 994.
const KnownScan kKnownScans[] = {
    {"", 0.0, 0},
    {" \t\n\v\f\r", 0.0, 0},
    {"abc", 0.0, 0},
    {"inf", 0.0, 0},
    {"-infinity", 0.0, 0},
    {"nan", 0.0, 0},
    {"NAN(1)", 0.0, 0},
    {"0x1p3", 0.0, 1},
    {".", 0.0, 0},
    {"-.", 0.0, 0},
    {"+.e1", 0.0, 0},
    {"e5", 0.0, 0},
    {"- 1", 0.0, 0},
    {"-0", -0.0, 2},
    {"5.", 5.0, 2},
    {"-.5", -0.5, 3},
    {"1e", 1.0, 1},
    {"1e+", 1.0, 1},
    {"1E-x", 1.0, 1},
    {"1.5E3", 1500.0, 5},
    {"2.50e0", 2.5, 6},
    {"-0.5x", -0.5, 4},
    {" \t\n\v\f\r-2.5x", -2.5, 10},
    {"1.2.3", 1.2, 3},
    {"3,4)", 3.0, 1},
    {"9007199254740993", 9007199254740992.0, 16},
    {"9007199254740993.000000000000000000001", 9007199254740994.0, 38},
    {"9007199254740995", 9007199254740996.0, 16},
    {"1e23", 0x1.52d02c7e14af6p+76, 4},
    // Products of an exact mantissa and power of ten that x87 arithmetic rounds twice.
    {"75041151.6e17", 7.50411516e24, 13},
    {"87366E+21", 8.7366e25, 9},
    {"654128894472e0000021", 6.54128894472e32, 20},
    {"8.9884656743115795386e307", 0x1p+1023, 25},
    {"1.7976931348623157e308", DBL_MAX, 22},
    {"1.7976931348623158e308", DBL_MAX, 22},
    // The tie between the largest double and the power of two above it, and just below.
    {kLargestTie, HUGE_VAL, 309},
    {kBelowLargestTie, DBL_MAX, 309},
    {"1e309", HUGE_VAL, 5},
    {"-1e309", -HUGE_VAL, 6},
    {"2.2250738585072014e-308", DBL_MIN, 23},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022, 23},
    {"4.9e-324", 0x1p-1074, 8},
    {"2.4703282292062328e-324", 0x1p-1074, 23},
    {"2.4703282292062327e-324", 0.0, 23},
    {"-2.4703282292062327e-324", -0.0, 24},
    {"7.4109846876186982e-324", 0x2p-1074, 23},
    {"1.4821969375237396e-323", 0x3p-1074, 23},
    {"1e-400", 0.0, 6},
    {"-1e-400", -0.0, 7},
    {"1e99999999999999999999", HUGE_VAL, 22},
    {"1e-99999999999999999999", 0.0, 23},
    {"0e99999999999999999999", 0.0, 22},
    {"0.000000000000000000000000000000000001e36", 1.0, 41},
};

TEST(DecimalScan, KnownValues) {
    for (const KnownScan& known : kKnownScans) {
        const ScannedDecimal scanned = scanDecimal(known.text);
        // Comparing bits tells -0.0 from 0.0, which == takes as equal.
        EXPECT_EQ(bitsOf(scanned.value), bitsOf(known.value))
            << known.text << " gave " << scanned.value;
        EXPECT_EQ(scanned.length, known.length) << known.text;
    }
}

// The digits 345 still follow in memory, so a scanner that looked for a terminator instead of the
// view's end would fail here.
TEST(DecimalScan, StopsAtTheEndOfTheView) {
    const std::string_view text = "12345";
    const ScannedDecimal scanned = scanDecimal(text.substr(0, 2));
    EXPECT_EQ(scanned.value, 12.0);
    EXPECT_EQ(scanned.length, 2u);
}

TEST(DecimalScan, MegabyteInputs) {
    // The exponents written as 1048576 in the table equal this count and cancel the zeros, so they
    // must change together with it.
    constexpr std::size_t kMegabyte = 1 << 20;
    // No length is stored because each text must be consumed to its end.
    struct HugeCase {
        std::string text;
        double value;
    };
    const HugeCase cases[] = {
        {"1" + std::string(kMegabyte, '0'), HUGE_VAL},
        {"0." + std::string(kMegabyte, '0') + "1", 0.0},
        {std::string(kMegabyte, '0') + "2.5", 2.5},
        {"1" + std::string(kMegabyte, '0') + "e-1048576", 1.0},
        {"0." + std::string(kMegabyte, '0') + "3e1048576", 0.3},
        // A tie between two doubles that only a digit far beyond the kept ones breaks.
        {"9007199254740993." + std::string(kMegabyte, '0') + "1", 9007199254740994.0},
        {"9007199254740993." + std::string(kMegabyte, '0'), 9007199254740992.0},
        {"1." + std::string(kMegabyte, '1'), 1.1111111111111112},
    };
    for (const HugeCase& huge : cases) {
        const ScannedDecimal scanned = scanDecimal(huge.text);
        EXPECT_EQ(bitsOf(scanned.value), bitsOf(huge.value)) << huge.text.substr(0, 40);
        EXPECT_EQ(scanned.length, huge.text.size());
    }
}

// The strtod of the C library under the "C" locale, for comparison.
class ReferenceScanner {
  public:
#if defined(__MINGW32__)
    // Without any conversion the C library returns zero; mingw's gives -0 after a "-".
    double scan(const char* text, char** end) const {
        // The caller must pass a real end pointer, since it is read back to see whether anything
        // was converted.
        const double value = __mingw_strtod(text, end);
        return *end == text ? 0.0 : value;
    }
#else
    // A locale object of its own keeps the decimal point a '.' whatever locale the process uses;
    // the destructor frees it.
    ReferenceScanner() : cLocale_(newlocale(LC_ALL_MASK, "C", nullptr)) {}
    ~ReferenceScanner() {
        freelocale(cLocale_);
    }
    double scan(const char* text, char** end) const {
        return strtod_l(text, end, cLocale_);
    }

  private:
    locale_t cLocale_;
#endif
};

// The exact decimal digits of mantissa x 2^exponent, as 0.digits x 10^point.
struct ExactDigits {
    // Starts with a nonzero digit and has no trailing zeros.
    std::string digits;
    int point = 0;
};

// The mantissa must not be zero, or no digits would be left. For mantissa 3 and exponent -1 the
// value 1.5 prints as 1.5000...e+00, which gives the digits "15" and point 1, that is 0.15 x 10^1.
ExactDigits exactDigits(std::uint64_t mantissa, int exponent) {
    // A long double holds every mantissa and exponent used here, and printing
    // it with more digits than any such value has gives them all exactly.
    constexpr int kAllDigits = 800;
    const long double value = std::ldexp(static_cast<long double>(mantissa), exponent);
    // The spare 16 characters hold the leading digit, the point and the exponent; an unsigned
    // mantissa needs no sign.
    char buffer[kAllDigits + 16];
    const std::to_chars_result printed = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                       std::chars_format::scientific, kAllDigits);
    const std::string text(buffer, printed.ptr);
    const std::size_t marker = text.find('e');
    // Joins the digit before the point to those after it, skipping the point at index 1.
    ExactDigits exact{text.substr(0, 1) + text.substr(2, marker - 2), 0};
    exact.digits.erase(exact.digits.find_last_not_of('0') + 1);
    // One more than the printed exponent, because the point moves in front of the first digit.
    exact.point = std::stoi(text.substr(marker + 1)) + 1;
    return exact;
}

// Strings in the scanner's syntax and around it: random digit strings, the digits of
// random doubles and of the midpoints between neighbouring doubles, all exponent ranges.
class DecimalTextGenerator {
  public:
    std::string next() {
        std::string text;
        if (chance(8)) {
            static const char kSpaces[] = " \t\n\v\f\r";
            for (int n = pick(1, 3); n > 0; --n) {
                // The highest index is 5, which leaves out the terminating null.
                text += kSpaces[pick(0, 5)];
            }
        }
        const int sign = pick(0, 2);
        if (sign == 1) {
            text += '+';
        } else if (sign == 2) {
            text += '-';
        }
        switch (pick(0, 2)) {
            case 0:
                text += randomMantissa();
                text += randomExponent();
                break;
            case 1:
                text += fromExact(digitsOfRandomDouble());
                break;
            default:
                text += fromExact(digitsOfMidpoint());
                break;
        }
        if (chance(4)) {
            // Some of these extend the number instead of ending it: "0" after "e-3" makes e-30.
            // The expected length therefore comes from strtod, not from the generator. None spells
            // a hexadecimal prefix, inf or nan, which strtod would accept and the scanner does
            // not.
            static const char* const kSuffixes[] = {"q",  "e",  ".",   "e+", "-",  " 5",
                                                    ",",  ")",  "e-q", ".5", "E",  "e+-1",
                                                    "..", "E0", "(",   "0",  "e12"};
            text += kSuffixes[pick(0, sizeof kSuffixes / sizeof kSuffixes[0] - 1)];
        }
        return text;
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // True once in oneIn draws on average.
    bool chance(int oneIn) { return pick(1, oneIn) == 1; }

    std::string digits(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += static_cast<char>('0' + pick(0, 9));
        }
        return text;
    }

    // May return nothing or a lone point, so texts without a number are tried too.
    std::string randomMantissa() {
        const int longest = chance(20) ? 900 : 20;
        std::string text;
        if (chance(4)) {
            text.append(static_cast<std::size_t>(pick(1, 30)), '0');
        }
        text += digits(pick(0, longest));
        if (chance(2)) {
            text += '.';
            if (chance(4)) {
                text.append(static_cast<std::size_t>(pick(1, 30)), '0');
            }
            text += digits(pick(0, longest));
        }
        return text;
    }

    std::string randomExponent() {
        if (chance(3)) {
            return "";
        }
        std::string text = chance(2) ? "e" : "E";
        int value = 0;
        // The second and third ranges surround the smallest and largest doubles, near 4.9e-324 and
        // 1.8e308. The widest one can also bring a mantissa of hundreds of digits back into range.
        switch (pick(0, 4)) {
            case 0:
                value = pick(-30, 30);
                break;
            case 1:
                value = pick(-345, -290);
                break;
            case 2:
                value = pick(280, 320);
                break;
            case 3:
                value = pick(-1300, 1300);
                break;
            default:
                // An exponent mark without digits, which must stay outside the scanned length.
                static const char* const kIncomplete[] = {"", "+", "-"};
                return text + kIncomplete[pick(0, 2)];
        }
        if (value < 0) {
            text += '-';
        } else if (chance(2)) {
            text += '+';
        }
        if (chance(4)) {
            text.append(static_cast<std::size_t>(pick(1, 5)), '0');
        }
        // The sign is already written, and zeros may stand between it and the digits, as in e-007,
        // so only the magnitude is added.
        return text + std::to_string(value < 0 ? -value : value);
    }

    // A random positive finite double, any exponent, subnormals included.
    void randomDouble(std::uint64_t& mantissa, int& exponent) {
        const std::uint64_t fraction = rng_() & ((std::uint64_t{1} << 52) - 1);
        // One draw in ten stays around the border between subnormal and normal numbers. 2046 is
        // the highest exponent field of a finite double.
        const int biased = chance(10) ? pick(0, 2) : pick(0, 2046);
        mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
        // Subnormals share the exponent of field 1, which is -1074, and lack the implicit bit. For
        // 1.0 the field 1023 gives 2^52 x 2^-52.
        exponent = (biased == 0 ? 1 : biased) - 1075;
        // Zero has no significant digits for the callers to work on.
        if (mantissa == 0) {
            mantissa = 1;
        }
    }

    ExactDigits digitsOfRandomDouble() {
        std::uint64_t mantissa;
        int exponent;
        randomDouble(mantissa, exponent);
        ExactDigits exact = exactDigits(mantissa, exponent);
        // Cuts the digits off without rounding, so a short prefix may name a different double; at
        // least one digit stays.
        exact.digits.resize(static_cast<std::size_t>(
            pick(1, static_cast<int>(std::min<std::size_t>(exact.digits.size(), 40)))));
        return exact;
    }

    ExactDigits digitsOfMidpoint() {
        std::uint64_t mantissa;
        int exponent;
        randomDouble(mantissa, exponent);
        // Doubling the mantissa and adding one gives (m + 1/2) x 2^e, halfway to the next double.
        ExactDigits exact = exactDigits(2 * mantissa + 1, exponent - 1);
        std::string& text = exact.digits;
        switch (pick(0, 4)) {
            case 0:
                break;  // the exact tie
            case 1:
                // Lies above the tie by a single digit up to 401 places further on, so it must
                // round up however late that digit comes.
                text += std::string(static_cast<std::size_t>(pick(1, 400)), '0') + "1";
                break;
            case 2:
                // Trailing zeros leave the value a tie.
                text += std::string(static_cast<std::size_t>(pick(1, 20)), '0');
                break;
            case 3:
                if (text.back() != '0') {
                    // Lowering the last digit puts the value just below the tie.
                    --text.back();
                }
                break;
            default:
                text.resize(text.size() -
                            static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1)));
                break;
        }
        return exact;
    }

    // Writes 0.digits x 10^point with the point moved to a random place.
    std::string fromExact(const ExactDigits& exact) {
        // With digits "15" and point 1, a shift of 0 gives 0.15e1, 1 gives 1.5e0 and 2 gives
        // 15.e-1, all the same value.
        const int shift = pick(0, static_cast<int>(exact.digits.size()));
        std::string text = exact.digits.substr(0, static_cast<std::size_t>(shift));
        if (shift == 0) {
            text += '0';
        }
        text += '.';
        text += exact.digits.substr(static_cast<std::size_t>(shift));
        text += "e" + std::to_string(exact.point - shift);
        return text;
    }

    std::mt19937_64 rng_{20261222};
};

TEST(DecimalScan, AgreesWithTheCLibrary) {
    constexpr int kCount = 40000;
    const ReferenceScanner reference;
    DecimalTextGenerator generator;
    int mismatches = 0;
    // Ten mismatches end the loop, so a broken scanner does not flood the output.
    for (int i = 0; i < kCount && mismatches < 10; ++i) {
        const std::string text = generator.next();
        char* end = nullptr;
        const double expected = reference.scan(text.c_str(), &end);
        const ScannedDecimal scanned = scanDecimal(text);
        // Where nothing converts, strtod leaves end at the start, so the expected length is 0 and
        // the value must be +0.0.
        const bool same = bitsOf(scanned.value) == bitsOf(expected) &&
                          scanned.length == static_cast<std::size_t>(end - text.c_str());
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << text.substr(0, 200) << ": " << scanned.value << " / " << scanned.length
                          << " instead of " << expected << " / " << (end - text.c_str());
        }
    }
}

}  // namespace
}  // namespace corvane
