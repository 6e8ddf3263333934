// A small arbitrary-size unsigned integer for exact decimal conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// Little-endian 32-bit limbs, no leading zero limbs; empty means zero. Only the few
// operations that decimal scanning and printing need; none of them allocates per limb.
class BigUnsigned {
  public:
    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value);

    bool isZero() const { return limbs_.empty(); }
    std::size_t bitLength() const;
    bool isOdd() const { return !limbs_.empty() && (limbs_[0] & 1u) != 0; }

    void multiplyAdd(std::uint32_t factor, std::uint32_t addend);
    void multiplyByPowerOf5(unsigned exponent);
    void multiplyByPowerOf10(unsigned exponent);
    void shiftLeft(std::size_t bits);
    void shiftRightOne();
    // Requires *this >= other.
    void subtract(const BigUnsigned& other);
    // Divides in place and returns the remainder.
    std::uint32_t divideSmall(std::uint32_t divisor);
    // The lowest 64 bits.
    std::uint64_t low64() const;

    // All decimal digits, most significant first; "0" for zero.
    std::string toDecimal() const;

    static int compare(const BigUnsigned& a, const BigUnsigned& b);

  private:
    void trim();

    std::vector<std::uint32_t> limbs_;
};

}  // namespace corvane
