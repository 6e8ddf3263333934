// A wavetable oscillator of 31 harmonics: six band-limited tables, a phase
// that rising sync edges restart, and a render over plain buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "phase_accumulator.h"
#include "wavetables.h"

namespace corvane {

// What a block plays at.
struct WavetableParameters {
    // In units of 10 volts, one volt an octave: 0.5 is 440 Hz.
    float pitch = 0.5f;
};

// What the sync input did in a block: it picks the loop of the next one.
enum class SyncActivity : uint8_t {
    kQuiet,       // no sample below 0
    kBelowZero,   // samples below 0, no rising edge
    kRestarting,  // rising edges
};

class WavetableOscillator {
  public:
    static constexpr std::size_t kCacheLineBytes = 64;

    // Playing a sine of peak 0.5 from phase 0 at the given rate; a rate that
    // is no positive number counts as 44100 Hz.
    void init(float sampleRate);
    // Rebuilds the tables from a wave text; the next block works out its
    // pitch anew.
    void setWave(std::string_view waveText);
    // Plays count samples (count > 0) at the parameters' pitch, restarting
    // the cycle where sync rises from below 0 to 0 or more. Defined in
    // sample_generation.h, for the process call to take in whole.
    void render(const WavetableParameters& parameters, const float* sync, float* out,
                int32_t count);

    // The state, read-only.
    const WavetableSet& tables() const { return tables_; }
    WavetableSet differenceTables() const { return differencesOf(tables_); }
    const PlayedTable& playedTable() const { return played_; }
    float phase() const { return phase_; }
    float phaseIncrement() const { return phaseIncrement_; }
    float lastPitch() const { return lastPitch_; }
    float previousSync() const { return previousSync_; }
    float inverseSampleRate() const { return inverseSampleRate_; }
    int32_t tableIndex() const { return tableIndex_; }
    // The table that playedTable() holds; another than tableIndex() for a
    // while after the pitch picks a new one.
    int32_t playedTableIndex() const { return playedIndex_; }
    // The table that compactTable() holds, kNoTable before a pitch picks one
    // that the played table does not hold and after a new wave.
    const CompactTable& compactTable() const { return compact_; }
    int32_t compactTableIndex() const { return compactIndex_; }
    static constexpr int32_t kNoTable = -1;

    // Samples played from the compact table of a newly picked table before
    // the played table takes it: a pitch that moves back and forth across a
    // boundary refills seldom, and one that stays pays less for the wait
    // than the refill costs (about 150 ns).
    static constexpr int32_t kSamplesBeforeRefill = 512;

  private:
    // Works out frequency, increment and table when the block's pitch differs
    // from the last one; returns the steps of the increment.
    PhaseSteps takePitch(float pitch);
    // The block from the played table, or (below) from the table the pitch
    // picked, with the steps of phaseIncrement_.
    template <typename Reader>
    void play(const Reader& reader, const PhaseSteps& steps, const float* sync, float* out,
              int32_t count);
    static void playFromCompact(WavetableOscillator& oscillator, const float* sync, float* out,
                                int32_t count);
    // Fills played_ from table tableIndex_. Without arguments, so that render
    // may call it (see generate).
    void refillPlayedTable();

    int32_t tableIndex_ = 0;
    int32_t playedIndex_ = 0;          // the table in played_
    int32_t compactIndex_ = kNoTable;  // the table in compact_
    int32_t previousTableIndex_ = 0;   // the table before tableIndex_
    int32_t samplesOnCompact_ = 0;     // since tableIndex_ last changed, up to kSamplesBeforeRefill
    WavetableSet tables_{};
    // Table playedIndex_ with its differences, four entries to a cache line.
    // Aligned beyond what plain new promises, so that new and delete take
    // their aligned forms: the 32-bit Windows runtime's malloc gives 8 bytes.
    alignas(kCacheLineBytes) PlayedTable played_{};
    // Table compactIndex_ with its differences, eight entries to a cache line.
    alignas(kCacheLineBytes) CompactTable compact_{};

    float lastPitch_ = 0.0f;
    float phase_ = 0.0f;
    float phaseIncrement_ = 0.0f;
    float previousSync_ = 0.0f;
    float inverseSampleRate_ = 0.0f;
    float radiansPerStep_ = 0.0f;
    float stepsPerRadian_ = 0.0f;
    SyncActivity syncActivity_ = SyncActivity::kQuiet;  // of the last block
    PhaseSteps phaseSteps_;                             // what render needs of phaseIncrement_
};

}  // namespace corvane
