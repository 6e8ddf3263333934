// WavetableOscillator::render: plays the current table at the block's pitch,
// restarting the cycle on rising sync edges, with linear interpolation
// between entries. Header-only, so that the process call takes it in whole.
//
// A block goes in groups of four samples: their phases (the only part that
// carries from sample to sample), and their table reads side by side. Where
// the phase runs (phase_segment.h), a run's groups need no phase arithmetic
// beyond one addition each; elsewhere each group's reads are placed after the
// next group's phases so that they overlap with them.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "four_lanes.h"
#include "phase_accumulator.h"
#include "phase_segment.h"
#include "pitch_increment.h"
#include "wavetable_oscillator.h"

namespace corvane {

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

namespace generation {

// Lanes n of the group where the sample before it is below 0 and sample n is
// 0 or more: a rising edge, which restarts the cycle.
inline int risingEdges(float before, Float4 now) {
    const Float4 zero = Float4::zero();
    return ((now.shiftedUp(before) < zero) & (zero <= now)).bits();
}

// Where each phase reads the table. The position phase * stepsPerRadian is a
// product of two floats, exact in double precision, so the float product is
// its correct rounding; the index is the position rounded to nearest, ties to
// even (the SSE conversion in its default mode); 512, the start of the next
// cycle, reads entry 0. One sample at a time, any other index outside the
// table reads entry 0 too; four at a time, the index is masked to the table's
// length (the phases of a cycle give no other index).
class TablePositions {
  public:
    explicit TablePositions(float stepsPerRadian) : stepsPerRadian_(stepsPerRadian) {}

    int32_t locateOne(float phase, float& fraction) const {
        const float position = phase * stepsPerRadian_;
        const int32_t index = nearestInt(position);
        fraction = position - static_cast<float>(index);
        return static_cast<uint32_t>(index) < kTableLength ? index : 0;
    }

    // The first half of reading four samples: index and fraction of each.
    void locateFour(Float4 phases, int32_t* index, float* fraction) const {
        const Float4 position = phases * Float4::all(stepsPerRadian_);
        const Int4 nearest = position.nearest();
        (position - nearest.toFloat()).store(fraction);
        (nearest & Int4::all(kLength - 1)).store(index);
    }

  private:
    static constexpr int32_t kLength = static_cast<int32_t>(kTableLength);

    float stepsPerRadian_;
};

// How the readers fetch four entries: each entry with its difference in one
// load, or the values and the differences of two entries each in one pair of
// loads (the 32-bit build's step-by-step loop, short of registers, runs
// faster this way).
enum class Fetch { kByEntry, kByValue };

// Reads a table of entries beside their differences at each phase: the
// sample is difference * fraction + entry in double precision, stored as a
// float. The played table holds both already widened; a compact table (for
// the blocks after a pitch picks a table that the played table does not hold
// yet) holds floats, widened as they are loaded.
template <typename Entry>
class EntryReader : public TablePositions {
  public:
    EntryReader(const std::array<Entry, kTableLength>& table, float stepsPerRadian)
        : TablePositions(stepsPerRadian), table_(table.data()) {}

    float readOne(float phase) const {
        float fraction;
        const Entry& entry = table_[locateOne(phase, fraction)];
        return static_cast<float>(static_cast<double>(entry.difference) *
                                      static_cast<double>(fraction) +
                                  static_cast<double>(entry.value));
    }

    // The second half: the four samples from their indices and fractions.
    template <Fetch kFetch>
    void readFour(const int32_t* index, const float* fraction, float* out) const {
        const Float4 fractions = Float4::load(fraction);
        const FourEntries entries = fetch<kFetch>(index);
        const Double2 low = entries.lowDifferences * fractions.lowWidened() + entries.lowValues;
        const Double2 high = entries.highDifferences * fractions.highWidened() + entries.highValues;
        Float4::narrowed(low, high).storeUnaligned(out);
    }

  private:
    static constexpr bool kCompact = std::is_same_v<Entry, CompactEntry>;

    // The values and the differences of entries 0 and 1, and of 2 and 3.
    struct FourEntries {
        Double2 lowValues;
        Double2 lowDifferences;
        Double2 highValues;
        Double2 highDifferences;
    };

    template <Fetch kFetch>
    FourEntries fetch(const int32_t* index) const {
        if constexpr (kCompact || kFetch == Fetch::kByEntry) {
            const Double2 first = entryAt(index[0]);
            const Double2 second = entryAt(index[1]);
            const Double2 third = entryAt(index[2]);
            const Double2 fourth = entryAt(index[3]);
            return {lowLanes(first, second), highLanes(first, second), lowLanes(third, fourth),
                    highLanes(third, fourth)};
        } else {
            return {values(index[0], index[1]), differences(index[0], index[1]),
                    values(index[2], index[3]), differences(index[2], index[3])};
        }
    }
    // An entry's value and difference, widened.
    Double2 entryAt(int32_t at) const {
        if constexpr (kCompact) {
            return Double2::widenedPair(&table_[at].value);
        } else {
            return Double2::load(&table_[at].value);
        }
    }
    Double2 values(int32_t first, int32_t second) const {
        return Double2::loadTwo(&table_[first].value, &table_[second].value);
    }
    Double2 differences(int32_t first, int32_t second) const {
        return Double2::loadTwo(&table_[first].difference, &table_[second].difference);
    }

    const Entry* table_;
};

using TableReader = EntryReader<PlayedEntry>;
using CompactReader = EntryReader<CompactEntry>;

// The samples of one block, four at a time, from either reader.
template <typename Reader>
struct BlockLoop {
    const Reader& reader;
    const float* sync;
    float* out;
    int32_t count;
    float previousSync;  // the sample before sync[0]
    // Set by the loop with edge tests: what the block's sync input did
    // (a sign bit counts as below 0).
    SyncActivity* activity;

    // Whether a sync sample of the group from n has its sign bit set.
    bool anySignBit(int32_t n) const { return Float4::loadUnaligned(sync + n).signBits() != 0; }

    // The sync sample before sample n.
    float before(int32_t n) const { return n == 0 ? previousSync : sync[n - 1]; }

    // Whether sample n starts the cycle again: a rising edge.
    bool edgeAt(int32_t n) const { return before(n) < 0.0f && sync[n] >= 0.0f; }

    // A group whose table reads wait until the next group's phases are
    // worked out, so that the two overlap.
    struct DeferredGroup {
        Float4 phases = Float4::zero();
        float* at = nullptr;
    };

    void flush(DeferredGroup& deferred) const {
        if (deferred.at != nullptr) {
            readFour<Fetch::kByEntry>(deferred.phases, deferred.at);
            deferred.at = nullptr;
        }
    }

    // Reads the group deferred so far, and defers this one.
    void defer(DeferredGroup& deferred, Float4 phases, float* at) const {
        flush(deferred);
        deferred = {phases, at};
    }

    // The samples after the last whole group, one by one; returns the phase
    // after the block.
    template <typename Accumulator>
    float finishOneByOne(Accumulator& phases, int32_t n) const {
        for (; n < count; ++n) {
            out[n] = reader.readOne(phases.next(edgeAt(n)));
        }
        return phases.phase();
    }

    template <Fetch kFetch>
    void readFour(Float4 phases, float* at) const {
        readFourFrom<kFetch>(reader, phases, at);
    }
    // From a reader that the loop copied for itself: the block's stores of
    // floats cannot reach that copy, so its scale and table stay in
    // registers rather than being loaded again after every group.
    template <Fetch kFetch>
    static void readFourFrom(const Reader& from, Float4 phases, float* at) {
        alignas(16) int32_t index[kWidth];
        alignas(16) float fraction[kWidth];
        from.locateFour(phases, index, fraction);
        from.template readFour<kFetch>(index, fraction, at);
    }

    // Edges need a sample below 0: where no sign bit is set, there is none.
    // The usual sync input is unconnected and 0, so the loops below look at
    // the sign bits as they go and leave the rest of the block to
    // runWithEdges when they find one.

    // For an increment that runs: stretch after stretch, each a run played
    // group after group and the four steps after it. Returns the phase after
    // the block.
    float runSegments(const PhaseSteps& steps, float phase) const {
        const Reader ownReader = reader;
        const int32_t whole = count - count % kWidth;
        int32_t n = 0;
        while (n < whole) {
            PhaseSegment segment(steps, phase);
            const int32_t left = (whole - n) / kWidth;
            const int32_t groups = segment.groups() < left ? segment.groups() : left;
            Float4 values = segment.first();
            // The run's phases are exact, so its last one is the phase after
            // it; taken from there rather than from the count of groups, the
            // next stretch does not wait for the division behind that count.
            // The 32-bit build, short of registers, runs faster from the count.
            Float4 last = Float4::all(phase);
            for (int32_t group = 0; group < groups; ++group) {
                if (anySignBit(n)) {
                    return runWithEdges(
                        PhaseAccumulator<true, true>(steps, segment.phaseAfter(group)), n);
                }
                readFourFrom<Fetch::kByEntry>(ownReader, values, out + n);
                n += kWidth;
                last = values;
                values = values + segment.stride();
            }
            const float runEnd =
                kSixteenVectorRegisters ? last.lane3() : segment.phaseAfter(groups);
            if (groups == left) {
                // The block ends in the run or just after it.
                phase = runEnd;
                break;
            }
            segment.stepPastRun(steps, runEnd);
            if (anySignBit(n)) {
                return runWithEdges(PhaseAccumulator<true, true>(steps, runEnd), n);
            }
            readFour<Fetch::kByEntry>(segment.after(), out + n);
            n += kWidth;
            phase = segment.end();
        }
        for (; n < count; ++n) {
            phase = edgeAt(n) ? 0.0f : stepPhase<true>(phase, steps.increment());
            out[n] = reader.readOne(phase);
        }
        return phase;
    }

    // Step by step: each group's table reads overlap with the next group's
    // phases. A sign bit anywhere sends the whole block to runWithEdges.
    template <typename Accumulator>
    float runWithoutEdges(Accumulator phases) const {
        const Accumulator start = phases;
        const int32_t whole = count - count % kWidth;
        // The deferred group kept by hand rather than in a DeferredGroup:
        // the 32-bit build keeps this loop's values in registers that way.
        Float4 pending = Float4::zero();
        float* pendingOut = nullptr;
        int signs = 0;
        int32_t n = 0;
        for (; n < whole; n += kWidth) {
            signs |= Float4::loadUnaligned(sync + n).signBits();
            const Float4 group = phases.nextFour();
            if (pendingOut != nullptr) {
                readFour<Fetch::kByValue>(pending, pendingOut);
            }
            pending = group;
            pendingOut = out + n;
        }
        if (pendingOut != nullptr) {
            readFour<Fetch::kByValue>(pending, pendingOut);
        }
        if (signs != 0) {
            return runWithEdges(start, 0);
        }
        return finishOneByOne(phases, n);
    }

    // From sample from on, with an edge test for every group.
    template <typename Accumulator>
    float runWithEdges(Accumulator phases, int32_t from) const {
        return withEdgesFrom(*this, phases, from);
    }

    // Kept out of the loops above, which then keep their values in
    // registers. Static, so that its caller removes the arguments (see
    // generate).
    template <typename Accumulator>
    [[gnu::noinline]] static float withEdgesFrom(const BlockLoop& loop, Accumulator phases,
                                                 int32_t from) {
        // While the sign bits show no sample below 0, there is no edge.
        bool beforeSigned = std::signbit(loop.before(from));
        bool anySigned = beforeSigned;
        bool anyEdge = false;
        const int32_t whole = loop.count - loop.count % kWidth;
        DeferredGroup deferred;
        int32_t n = from;
        for (; n < whole; n += kWidth) {
            const Float4 now = Float4::loadUnaligned(loop.sync + n);
            const int signs = now.signBits();
            int edges = 0;
            if (signs != 0 || beforeSigned) {
                edges = risingEdges(loop.before(n), now);
            }
            beforeSigned = (signs >> (kWidth - 1)) != 0;
            if (edges != 0) {
                // A restart at each edge: the phases step by step, the reads
                // four at a time as elsewhere.
                alignas(16) float stepped[kWidth];
                for (int lane = 0; lane < kWidth; ++lane) {
                    stepped[lane] = phases.next(((edges >> lane) & 1) != 0);
                }
                loop.defer(deferred, Float4::load(stepped), loop.out + n);
                anyEdge = true;
                continue;
            }
            anySigned = anySigned || signs != 0;
            loop.defer(deferred, phases.nextFour(), loop.out + n);
        }
        loop.flush(deferred);
        const float phase = loop.finishOneByOne(phases, n);
        for (; n < loop.count; ++n) {
            anyEdge = anyEdge || loop.edgeAt(n);
            anySigned = anySigned || std::signbit(loop.sync[n]);
        }
        *loop.activity = anyEdge     ? SyncActivity::kRestarting
                         : anySigned ? SyncActivity::kBelowZero
                                     : SyncActivity::kQuiet;
        return phase;
    }
};

}  // namespace generation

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
    // A block after one with samples below 0 (a sync input that carries a
    // wave) goes straight to the edge tests rather than find its sign bits
    // in the loops without them and start again; after one with restarts,
    // without runs, which rarely last from one restart to the next.
    SyncActivity activity = SyncActivity::kQuiet;
    const generation::BlockLoop<Reader> loop{reader, sync, out, count, previousSync_, &activity};
    // An edge on the first sample needs the sample before it below 0.
    const bool withEdges = std::signbit(previousSync_) || syncActivity_ != SyncActivity::kQuiet;
    const bool runs = steps.kind() == PhaseSteps::Kind::kRuns;
    if (!withEdges && runs) {
        phase_ = loop.runSegments(steps, phase_);
    } else if (runs && syncActivity_ == SyncActivity::kRestarting) {
        phase_ = loop.runWithEdges(PhaseAccumulator<true, false>(steps, phase_), 0);
    } else {
        phase_ = withAccumulator(steps, phase_, [&loop, withEdges](auto accumulator) {
            return withEdges ? loop.runWithEdges(accumulator, 0)
                             : loop.runWithoutEdges(accumulator);
        });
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
        const PhaseSteps steps = takePitch(parameters.pitch);
        // The new steps straight from where they were worked out, rather
        // than loaded back from the object after they were stored there:
        // the block's first phases wait for them. The 32-bit build, short of
        // registers, runs faster loading them.
        if constexpr (kSixteenVectorRegisters) {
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
