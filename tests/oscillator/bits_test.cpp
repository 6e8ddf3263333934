// Fingerprints of increments and output that every build must reproduce bit
// for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/oscillator_rig.h"

namespace {

using corvane::testing::OscillatorRig;
using corvane::testing::waveTextOfY;

// Folds the raw bits of each float into a 64-bit hash that wraps on overflow. Order counts, and so
// does every bit: 0.0f and -0.0f differ here although they compare equal.
class Fingerprint {
  public:
    void add(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        hash_ = (hash_ ^ bits) * 1099511628211ull;
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 1469598103934665603ull;
};

TEST(OscillatorBits, PhaseIncrementsAcrossThePitchRange) {
    OscillatorRig rig;
    rig.open(48000.0f);
    Fingerprint fingerprint;
    for (int step = 0; step <= 2000; ++step) {
        // Runs from -0.2 to about 0.9 in 2001 steps. A one-sample block is enough to make the
        // oscillator take each pitch.
        rig.pitch[0] = -0.2f + 0.00055f * static_cast<float>(step);
        rig.process(0, 1);
        fingerprint.add(rig.oscillator().phaseIncrement());
    }
    EXPECT_EQ(fingerprint.value(), 0x45059baf58b6df0du) << std::hex << fingerprint.value();
}

TEST(OscillatorBits, OutputOfARichWaveWithPitchAndSyncChanges) {
    OscillatorRig rig;
    rig.open(44100.0f);
    std::vector<std::string> ys;
    for (int j = 0; j < 31; ++j) {
        // Gives 31 different values between -4.8 and 4.8: j = 0 yields -4.8 and j = 1 yields 0.5.
        ys.push_back(std::to_string(((j * 53) % 97 - 48) / 10.0));
    }
    rig.setShape(waveTextOfY(ys));
    const int32_t block = 64;
    const int32_t samples = 8192;
    for (int32_t n = 0; n < samples; ++n) {
        rig.pitch[static_cast<std::size_t>(n)] = 0.2f + 0.75f * static_cast<float>(n) / samples;
        // Sync rises at sample 350 and every 700 after it, mostly inside a block rather than at
        // its start.
        rig.sync[static_cast<std::size_t>(n)] = (n % 700) < 350 ? -0.3f : 0.4f;
    }
    Fingerprint fingerprint;
    for (int32_t offset = 0; offset < samples; offset += block) {
        rig.process(offset, block);
    }
    for (int32_t n = 0; n < samples; ++n) {
        fingerprint.add(rig.out[static_cast<std::size_t>(n)]);
    }
    EXPECT_EQ(fingerprint.value(), 0xd3b34fb5de82438eu) << std::hex << fingerprint.value();
}

}  // namespace
