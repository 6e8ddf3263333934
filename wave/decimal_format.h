// Prints doubles in two printf styles from their exact values, the same on every C library.
#pragma once

#include <string>

namespace corvane {

// Like "%.1f": fixed notation with one decimal, but exact ties round away from zero
// (2.25 gives "2.3", -4.25 gives "-4.3"). A negative value that rounds to zero gives
// "-0.0"; non-finite values give "inf", "-inf" and "nan".
void appendFixedOneDecimal(std::string& out, double value);

// Like "%g": six significant digits rounded to nearest with ties to even, trailing zeros
// and a trailing point dropped, exponent form ("1.5e+07", "1e-05") for decimal exponents
// below -4 or from 6 on.
void appendGeneralSix(std::string& out, double value);

}  // namespace corvane
