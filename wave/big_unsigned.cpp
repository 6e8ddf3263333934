// Limb arithmetic of BigUnsigned.
#include "big_unsigned.h"

namespace corvane {
namespace {

// Schoolbook arithmetic on a vector of 32-bit limbs, lowest first, with 64-bit intermediates
// carrying between neighbouring limbs. Multiplication by powers of 5 and 10 goes through
// multiplyAdd in the largest steps one limb can hold, and toDecimal peels groups of digits off a
// copy with divideSmall. Operations that can zero the top limb end in trim, because isZero,
// bitLength and compare rely on the top limb being nonzero.
constexpr unsigned kLimbBits = 32;
constexpr std::uint32_t kPow5Chunk = 1220703125u;  // 5^13, the largest power of 5 in a limb
constexpr unsigned kPow5ChunkExponent = 13;
constexpr std::uint32_t kPow10Chunk = 1000000000u;  // 10^9
constexpr unsigned kPow10ChunkExponent = 9;

// Wraps silently past 32 bits; the callers pass only what is left after whole chunks, so the
// results stop at 5^12 and 10^8.
constexpr std::uint32_t smallPow(std::uint32_t base, unsigned exponent) {
    std::uint32_t result = 1;
    for (unsigned i = 0; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

}  // namespace

BigUnsigned::BigUnsigned(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= kLimbBits;
    }
}

// 2^32 is stored as limbs {0, 1}, which gives 1 * 32 + 1 = 33.
std::size_t BigUnsigned::bitLength() const {
    if (limbs_.empty()) {
        return 0;
    }
    std::uint32_t top = limbs_.back();
    std::size_t bits = 0;
    while (top != 0) {
        ++bits;
        top >>= 1;
    }
    return (limbs_.size() - 1) * kLimbBits + bits;
}

void BigUnsigned::multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 stays below 2^64, and the
        // next carry fits a limb again.
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> kLimbBits;
    }
    // For zero the loop does not run, so a nonzero addend becomes the first limb here.
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // A factor of 0 leaves zero limbs at the top.
    trim();
}

// An exponent of 30 takes two steps of 5^13, then one of 5^4 = 625.
void BigUnsigned::multiplyByPowerOf5(unsigned exponent) {
    for (; exponent >= kPow5ChunkExponent; exponent -= kPow5ChunkExponent) {
        multiplyAdd(kPow5Chunk, 0);
    }
    if (exponent != 0) {
        multiplyAdd(smallPow(5, exponent), 0);
    }
}

void BigUnsigned::multiplyByPowerOf10(unsigned exponent) {
    for (; exponent >= kPow10ChunkExponent; exponent -= kPow10ChunkExponent) {
        multiplyAdd(kPow10Chunk, 0);
    }
    if (exponent != 0) {
        multiplyAdd(smallPow(10, exponent), 0);
    }
}

void BigUnsigned::shiftLeft(std::size_t bits) {
    if (limbs_.empty() || bits == 0) {
        return;
    }
    const std::size_t whole = bits / kLimbBits;
    const unsigned part = static_cast<unsigned>(bits % kLimbBits);
    // With part 0 the right shift below would be by 32, which is undefined for a 32-bit limb.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (kLimbBits - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), whole, 0u);
}

void BigUnsigned::shiftRightOne() {
    std::uint32_t carry = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint32_t next = limbs_[i] << (kLimbBits - 1);
        limbs_[i] = (limbs_[i] >> 1) | carry;
        carry = next;
    }
    trim();
}

// Limbs of other beyond the size of this one are never read and a final borrow is dropped, hence
// the precondition.
void BigUnsigned::subtract(const BigUnsigned& other) {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        // Limb plus borrow can reach 2^32, so the sum needs 64 bits.
        const std::uint64_t take =
            static_cast<std::uint64_t>(i < other.limbs_.size() ? other.limbs_[i] : 0u) + borrow;
        const std::uint64_t have = limbs_[i];
        borrow = have < take ? 1u : 0u;
        limbs_[i] = static_cast<std::uint32_t>(have - take);
    }
    trim();
}

std::uint32_t BigUnsigned::divideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint64_t current = (remainder << kLimbBits) | limbs_[i];
        // The remainder is below the divisor, so the quotient fits one limb. The divisor must not
        // be 0.
        limbs_[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

std::uint64_t BigUnsigned::low64() const {
    std::uint64_t value = 0;
    if (!limbs_.empty()) {
        value = limbs_[0];
    }
    if (limbs_.size() > 1) {
        value |= static_cast<std::uint64_t>(limbs_[1]) << kLimbBits;
    }
    return value;
}

std::string BigUnsigned::toDecimal() const {
    if (limbs_.empty()) {
        return "0";
    }
    // Nine digits at a time, least significant group first, reversed at the end.
    BigUnsigned rest = *this;
    std::string reversed;
    while (!rest.isZero()) {
        std::uint32_t group = rest.divideSmall(kPow10Chunk);
        for (unsigned i = 0; i < kPow10ChunkExponent; ++i) {
            reversed.push_back(static_cast<char>('0' + group % 10));
            group /= 10;
        }
    }
    // The last group is padded to nine digits: 1000000007 yields "700000000" and "100000000", and
    // eight padding zeros go before the reversal.
    while (reversed.size() > 1 && reversed.back() == '0') {
        reversed.pop_back();
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

int BigUnsigned::compare(const BigUnsigned& a, const BigUnsigned& b) {
    // More limbs means a larger value only because top limbs are nonzero.
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

void BigUnsigned::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

}  // namespace corvane
