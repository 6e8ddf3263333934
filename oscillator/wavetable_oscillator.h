// A wavetable oscillator of 31 harmonics: six band-limited tables, a phase
// that rising sync edges restart, and a render over plain buffers. The render
// is defined below the class, inline, for the process call to take in whole;
// set-up and tables are in wavetable_oscillator.cpp.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "phase_accumulator.h"
#include "pitch_increment.h"
#include "sample_generation.h"
#include "wavetables.h"

namespace corvane {

// What a block plays at.
struct WavetableParameters {
    // In units of 10 volts, one volt an octave: 0.5 is 440 Hz.
    float pitch = 0.5f;
};

inline constexpr float kHighestPitch = 0.9f;  // 16 times 440 Hz

// Lowest pitch of tables 1 to 4; below the first, table 0 plays.
inline constexpr float kTablePitches[] = {0.5f, 0.6f, 0.7f, 0.8f};

inline int32_t tableForPitch(float pitch) {
    int32_t table = 0;
    for (float lowest : kTablePitches) {
        if (pitch >= lowest) {
            ++table;
        }
    }
    return table;
}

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
    // the cycle where sync rises from below 0 to 0 or more.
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
    // than the refill costs.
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

// Seldom needed, yet taken in by the process call with the rest of render
// (see generate).
inline PhaseSteps WavetableOscillator::takePitch(float pitch) {
    if (pitch == lastPitch_ || std::isnan(pitch)) {
        return phaseSteps_;
    }
    if (pitch > kHighestPitch) {
        pitch = kHighestPitch;
    }
    lastPitch_ = pitch;
    phaseIncrement_ = pitchIncrement(pitch, inverseSampleRate_);
    phaseSteps_ = PhaseSteps(phaseIncrement_);
    const int32_t table = tableForPitch(pitch);
    if (table != tableIndex_) {
        previousTableIndex_ = tableIndex_;
        tableIndex_ = table;
        samplesOnCompact_ = 0;
    }
    return phaseSteps_;
}

template <typename Reader>
void WavetableOscillator::play(const Reader& reader, const PhaseSteps& steps, const float* sync,
                               float* out, int32_t count) {
    using namespace generation;
    // A block after one with samples below 0 (a sync input that carries a
    // wave) goes straight to the edge tests rather than find its sign bits
    // in the loop without them and start again; after one with restarts,
    // without runs, which rarely last from one restart to the next.
    SyncActivity activity = SyncActivity::kQuiet;
    const SyncInput input{sync, previousSync_, count};
    // An edge on the first sample needs the sample before it below 0.
    const bool withEdges = std::signbit(previousSync_) || syncActivity_ != SyncActivity::kQuiet;
    const auto quiet = [&](auto type) {
        using Accumulator = typename decltype(type)::Type;
        constexpr Fetch kFetch = Accumulator::kRuns ? Fetch::kByEntry : Fetch::kByValue;
        return playGroups<Accumulator, NoEdgesYet, kFetch>(reader, steps, phase_, input, out, 0,
                                                           &activity);
    };
    const auto withEdgeTests = [&](auto type) {
        return playWithEdgeTests<typename decltype(type)::Type>(reader, steps, phase_, input, out,
                                                                0, &activity);
    };
    if (!withEdges) {
        phase_ = withAccumulatorType(steps, quiet);
    } else if (steps.kind() == PhaseSteps::Kind::kRuns &&
               syncActivity_ == SyncActivity::kRestarting) {
        phase_ = withEdgeTests(AccumulatorType<PhaseAccumulator<true, false>>{});
    } else {
        phase_ = withAccumulatorType(steps, withEdgeTests);
    }
    previousSync_ = sync[count - 1];
    syncActivity_ = activity;
}

// Static and kept out of line: it is seldom needed, and the process call's
// own loops keep their registers without it (see generate).
[[gnu::noinline]] inline void WavetableOscillator::playFromCompact(WavetableOscillator& oscillator,
                                                                   const float* sync, float* out,
                                                                   int32_t count) {
    const auto table = static_cast<std::size_t>(oscillator.tableIndex_);
    if (oscillator.compactIndex_ != oscillator.tableIndex_) {
        // The table goes where the table of the block before is not: a pitch
        // that goes to and fro between two tables then finds both at hand.
        if (oscillator.compactIndex_ == oscillator.previousTableIndex_) {
            oscillator.refillPlayedTable();
            oscillator.play(generation::TableReader(oscillator.played_, oscillator.stepsPerRadian_),
                            oscillator.phaseSteps_, sync, out, count);
            return;
        }
        fillCompactTable(oscillator.tables_[table], oscillator.compact_);
        oscillator.compactIndex_ = oscillator.tableIndex_;
    }
    oscillator.play(generation::CompactReader(oscillator.compact_, oscillator.stepsPerRadian_),
                    oscillator.phaseSteps_, sync, out, count);
    oscillator.samplesOnCompact_ += count < kSamplesBeforeRefill ? count : kSamplesBeforeRefill;
    if (oscillator.samplesOnCompact_ >= kSamplesBeforeRefill) {
        oscillator.refillPlayedTable();
    }
}

inline void WavetableOscillator::render(const WavetableParameters& parameters, const float* sync,
                                        float* out, int32_t count) {
    // The usual block keeps its pitch; only a new one leaves this function.
    if (parameters.pitch != lastPitch_) {
        // The new steps straight from where they were worked out: the
        // block's first phases wait for them.
        const PhaseSteps steps = takePitch(parameters.pitch);
        if constexpr (RegisterTuning::kStepsStraightFromPitch) {
            if (tableIndex_ == playedIndex_) {
                play(generation::TableReader(played_, stepsPerRadian_), steps, sync, out, count);
                return;
            }
        }
    }
    if (tableIndex_ != playedIndex_) {
        playFromCompact(*this, sync, out, count);
        return;
    }
    play(generation::TableReader(played_, stepsPerRadian_), phaseSteps_, sync, out, count);
}

}  // namespace corvane
