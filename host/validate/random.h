// The validator's random numbers: splitmix64, so that one seed gives the same
// run on every build and platform.
#pragma once

#include <cstdint>
#include <cstring>

namespace corvane::validate {

class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number in lowest .. highest, both included.
    int64_t between(int64_t lowest, int64_t highest) {
        const uint64_t span = static_cast<uint64_t>(highest - lowest) + 1u;
        return span == 0 ? static_cast<int64_t>(next())
                         : lowest + static_cast<int64_t>(next() % span);
    }

    // True with the given chance in 1000.
    bool perMille(int chance) { return between(0, 999) < chance; }

    uint32_t bits32() { return static_cast<uint32_t>(next() >> 32); }

    float anyFloatBits() {
        const uint32_t word = bits32();
        float value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    }

    // A seed for a sub-run that must be repeatable on its own.
    uint64_t fork() { return next(); }

  private:
    uint64_t state_;
};

}  // namespace corvane::validate
