// The cases of the oscillator as it is played: sync inputs, pitches that move
// from block to block, many objects; with their floors and targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_cases.h"

namespace corvane::bench {

inline constexpr int32_t kPlayingBlock = 64;  // samples per block, unless named

// Sync: held below 0 at each of the usual pitches, and squares and sines of
// these frequencies at these pitches, in blocks of these sizes.
inline const std::vector<float> kSyncHeldPitches = {0.1f, 0.5f, 0.9f};
inline const std::vector<double> kSyncFrequencies = {110.0, 440.0, 1760.0};  // Hz
inline const std::vector<float> kSyncPitches = {0.5f, 0.7f, 0.9f};
inline const std::vector<int32_t> kSyncBlockSizes = {64, 256};

inline constexpr char kVibratoLabel[] = "vibrato 0.6 +- 0.01";
inline constexpr char kAcrossLabel[] = "across 0.6 each block";
inline constexpr char kSweepLabel[] = "sweep 0 to 0.9";

inline const std::vector<int32_t> kVoiceCounts = {16, 64, 256};
inline constexpr int32_t kVoicesWithTarget = 64;

inline constexpr double kSyncFloorMultiple = 1.6;
inline constexpr double kPitchFloorMultiple = 1.6;
inline constexpr double kVoicesMultiple = 1.3;
inline constexpr char kSyncTarget[] = "generate under sync: at most 1.6x the sync floor";
inline constexpr char kPitchTarget[] = "moving pitch: at most 1.6x the floor of its pitches";
inline constexpr char kVoicesTarget[] = "64 voices: at most 1.3x one voice per voice (native)";

std::string syncLabel(bool square, double frequency);  // "square 440"
std::string syncCaseName(int32_t block, const std::string& shape, float pitch);
std::string syncFloorName(const std::string& shape, float pitch);
std::string pitchCaseName(const std::string& label);
std::string pitchFloorName(const std::string& label);
std::string voicesName(int32_t count);

std::vector<BenchCase> playingCases();

}  // namespace corvane::bench
