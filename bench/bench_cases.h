// The benchmark cases that both builds run, in the order of the summary, and
// the comparisons and targets that the summary checks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::bench {

// A case's reference in the same run, and the target on its ratio to it.
struct Comparison {
    std::string reference;  // empty: none
    double atMost = 0.0;    // the case's time over the reference's; 0: no target
    std::string target;     // the target's line in the summary
    bool nativeOnly = false;
};

// A reference without a target.
inline Comparison referenceOnly(const std::string& reference) {
    return {reference, 0.0, "", false};
}

struct BenchCase {
    std::string name;
    int32_t samplesPerRun = 0;  // samples one run plays; 0 for cases timed per run
    std::function<void()> run;  // one run; the state lives in the function
    Comparison comparison = {};
};

// Samples that each generate run plays, in blocks of the case's size.
inline constexpr int32_t kSamplesPerRun = 4096;
inline constexpr float kBenchSampleRate = 44100.0f;

// The phase that generate wraps at, in radians.
inline constexpr float kTwoPiRadians = 6.2831855f;

// The floors start on a cache line of code of their own. Their loops are a
// few instructions long, and where one of them falls across a boundary of the
// processor's fetch it runs up to 40 % slower: an unrelated change elsewhere in
// the program then moved every ratio against it.
inline constexpr int kFloorCodeAlignment = 64;  // bytes

// The loop-carried part of generate alone: the float phase, its wrap, a store.
// The floor that the generate cases are measured against.
void phaseFloor(float& phase, float increment, float* out, int32_t count);

// Block sizes and pitches of the generate cases.
inline const std::vector<int32_t> kBlockSizes = {16, 64, 256, 4096};
inline const std::vector<float> kPitches = {0.1f, 0.5f, 0.9f};
// Generate in blocks of this size and more: at most this many times the floor.
inline constexpr int32_t kSmallestTargetBlock = 64;
inline constexpr double kFloorMultiple = 1.6;
inline constexpr char kFloorTarget[] = "generate, blocks of 64 and more: at most 1.6x the floor";

std::string pitchName(float pitch);  // "pitch 0.5"
std::string generateName(int32_t block, float pitch);
std::string floorName(float pitch);
std::string stkSineName(int32_t block);

// Every case of both builds: those of the oscillator as it is played follow
// the others.
std::vector<BenchCase> portableCases();

// Nanoseconds of one open of a new object; the first call in a process
// times the first open, which also makes the shared sines.
double timeOpen();

// Keeps the compiler from dropping what is written through the address.
inline void escape(const void* address) {
    asm volatile("" : : "g"(address) : "memory");
}

}  // namespace corvane::bench
