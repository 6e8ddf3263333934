// The cases of the LV2 benchmark: our plug-in through lilv against the module
// alone and at several voice counts, and the instruments Debian ships that a
// player might pick instead, all playing the same held notes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player.h"

namespace corvane::lv2bench {

inline constexpr double kSampleRate = 48000.0;  // Hz
inline constexpr uint32_t kBlock = 64;          // samples per run
inline constexpr uint8_t kVelocity = 100;
// Samples played after the notes start and before the timing, so that every
// attack is over; and the level under which an instrument counts as silent.
inline constexpr uint32_t kWarmUpSamples = 9600;
inline constexpr double kSilentRms = 1e-4;

struct Target {
    double atMost = 0.0;  // the case's time over its reference's; 0: none
    std::string line;
};

struct Lv2Case {
    std::string name;
    int32_t notes = 0;   // held from the first block
    int32_t voices = 0;  // that sound of them: the divisor of "per voice"
    std::function<std::unique_ptr<Player>(std::string& error)> open;
    std::string reference;  // empty: none
    Target target;
};

// The chord, lowest first: case n plays its first n notes.
const std::vector<uint8_t>& chord();

std::vector<Lv2Case> lv2Cases(const std::string& modulePath, const std::string& bundleDirectory);

}  // namespace corvane::lv2bench
