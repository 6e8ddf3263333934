// The loop that plays a block: phases from a PhaseAccumulator, four at a
// time, each group read from the table with linear interpolation between
// entries, the cycle restarted on rising sync edges. Header-only, so that the
// process call takes it in whole.
//
// One loop, playGroups, with two policies: how it watches the sync input
// (NoEdgesYet or EdgeTests) and how its reader fetches entries (Fetch). It
// goes stretch by stretch: the groups of a run, which need no phase
// arithmetic beyond one addition each, then one group stepped one step after
// another. The loops' forms that suit the 32-bit build's fewer registers are
// named by RegisterTuning (four_lanes.h).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "four_lanes.h"
#include "phase_accumulator.h"
#include "wavetables.h"

namespace corvane {

// What the sync input did in a block: it picks the loop of the next one.
enum class SyncActivity : uint8_t {
    kQuiet,       // no sample below 0
    kBelowZero,   // samples below 0, no rising edge
    kRestarting,  // rising edges
};

namespace generation {

// Lanes n of the group where the sample before it is below 0 and sample n is
// 0 or more: a rising edge, which restarts the cycle.
inline int risingEdges(float before, Float4 now) {
    const Float4 zero = Float4::zero();
    return ((now.shiftedUp(before) < zero) & (zero <= now)).bits();
}

// How a reader fetches four entries: each entry with its difference in one
// load, or the values and the differences of two entries each in one pair of
// loads (faster for the loop without runs and edge tests).
enum class Fetch { kByEntry, kByValue };

// Reads a table of entries beside their differences at each phase.
//
// Where: the position phase * stepsPerRadian is a product of two floats,
// exact in double precision, so the float product is its correct rounding;
// the index is the position rounded to nearest, ties to even (the SSE
// conversion in its default mode); 512, the start of the next cycle, reads
// entry 0. One sample at a time, any other index outside the table reads
// entry 0 too; four at a time, the index is masked to the table's length (the
// phases of a cycle give no other index).
//
// What: the sample is difference * fraction + entry in double precision,
// stored as a float. The played table holds both already widened; a compact
// table (for the blocks after a pitch picks a table that the played table
// does not hold yet) holds floats, widened as they are loaded.
template <typename Entry>
class EntryReader {
  public:
    EntryReader(const std::array<Entry, kTableLength>& table, float stepsPerRadian)
        : stepsPerRadian_(stepsPerRadian), table_(table.data()) {}

    float readOne(float phase) const {
        const float position = phase * stepsPerRadian_;
        const int32_t nearest = nearestInt(position);
        const float fraction = position - static_cast<float>(nearest);
        const Entry& entry = table_[static_cast<uint32_t>(nearest) < kTableLength ? nearest : 0];
        return static_cast<float>(static_cast<double>(entry.difference) *
                                      static_cast<double>(fraction) +
                                  static_cast<double>(entry.value));
    }

    template <Fetch kFetch>
    void readFour(Float4 phases, float* out) const {
        alignas(16) int32_t index[kWidth];
        const Float4 position = phases * Float4::all(stepsPerRadian_);
        const Int4 nearest = position.nearest();
        const Float4 fractions = position - nearest.toFloat();
        (nearest & Int4::all(kLength - 1)).store(index);
        const FourEntries entries = fetch<kFetch>(index);
        const Double2 low = entries.lowDifferences * fractions.lowWidened() + entries.lowValues;
        const Double2 high = entries.highDifferences * fractions.highWidened() + entries.highValues;
        Float4::narrowed(low, high).storeUnaligned(out);
    }

  private:
    static constexpr bool kCompact = std::is_same_v<Entry, CompactEntry>;
    static constexpr int32_t kLength = static_cast<int32_t>(kTableLength);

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

    float stepsPerRadian_;
    const Entry* table_;
};

using TableReader = EntryReader<PlayedEntry>;
using CompactReader = EntryReader<CompactEntry>;

// A block's sync input.
struct SyncInput {
    const float* samples;
    float previous;  // the sample before samples[0]
    int32_t count;

    // The sync sample before sample n.
    float before(int32_t n) const { return n == 0 ? previous : samples[n - 1]; }
    // Whether sample n starts the cycle again: a rising edge.
    bool edgeAt(int32_t n) const { return before(n) < 0.0f && samples[n] >= 0.0f; }
    // Bit k set where sync sample n + k has its sign bit set.
    int signBits(int32_t n) const { return Float4::loadUnaligned(samples + n).signBits(); }
};

// Sync policies. Edges need a sample below 0: where no sign bit is set, there
// is none. The usual sync input is unconnected and 0. Each policy's
// stopsAt(sync, n) is nonzero where the group from n does not play on as the
// phase goes: a lane with a sign bit for NoEdgesYet, a lane with a rising
// edge for EdgeTests.

// No sync sample below 0 so far, so no edge to test for: the first group
// with a sign bit hands the rest of the block to EdgeTests.
struct NoEdgesYet {
    static constexpr bool kTestsEdges = false;

    NoEdgesYet(const SyncInput&, int32_t) {}
    int stopsAt(const SyncInput& sync, int32_t n) const { return sync.signBits(n); }
};

// Each group with a sample below 0 in it or just before it is tested for
// rising edges; what the block's sync did is noted (a sign bit counts as
// below 0).
struct EdgeTests {
    static constexpr bool kTestsEdges = true;

    EdgeTests(const SyncInput& sync, int32_t from)
        : beforeSigned(std::signbit(sync.before(from))), anySigned(beforeSigned) {}
    // The rising edges of the group from n, a bit a lane; called once for
    // each group, in order.
    int stopsAt(const SyncInput& sync, int32_t n) {
        const Float4 now = Float4::loadUnaligned(sync.samples + n);
        const int signs = now.signBits();
        int edges = 0;
        if (signs != 0 || beforeSigned) {
            edges = risingEdges(sync.before(n), now);
        }
        beforeSigned = (signs >> (kWidth - 1)) != 0;
        anyEdge = anyEdge || edges != 0;
        anySigned = anySigned || signs != 0;
        return edges;
    }
    void tallyOne(const SyncInput& sync, int32_t n) {
        anyEdge = anyEdge || sync.edgeAt(n);
        anySigned = anySigned || std::signbit(sync.samples[n]);
    }
    SyncActivity activity() const {
        return anyEdge     ? SyncActivity::kRestarting
               : anySigned ? SyncActivity::kBelowZero
                           : SyncActivity::kQuiet;
    }

    bool beforeSigned;
    bool anySigned;
    bool anyEdge = false;
};

template <typename Accumulator, typename Sync, Fetch kFetch, typename Reader>
float playGroups(Reader reader, const PhaseSteps& steps, float phase, SyncInput sync, float* out,
                 int32_t n, SyncActivity* activity);

// The edge tests, kept out of the loop without them, which then keeps its
// values in registers.
template <typename Accumulator, typename Reader>
[[gnu::noinline]] float playWithEdgeTests(Reader reader, const PhaseSteps& steps, float phase,
                                          SyncInput sync, float* out, int32_t from,
                                          SyncActivity* activity) {
    return playGroups<Accumulator, EdgeTests, Fetch::kByEntry>(reader, steps, phase, sync, out,
                                                               from, activity);
}

// Plays samples n to sync.count - 1 from phase; returns the phase after them.
// Under EdgeTests, stores what the sync input did in activity. The reader,
// the accumulator and the sync input are the loop's own: the block's stores
// of floats cannot reach them, so they stay in registers.
template <typename Accumulator, typename Sync, Fetch kFetch, typename Reader>
float playGroups(Reader reader, const PhaseSteps& steps, float phase, SyncInput sync, float* out,
                 int32_t n, SyncActivity* activity) {
    Accumulator phases(steps, phase);
    Sync watch(sync, n);
    const int32_t whole = sync.count - sync.count % kWidth;
    // A group stepped one step after another is read only once the next
    // group's phases are worked out, so that the two overlap.
    Float4 pending = Float4::zero();
    float* pendingOut = nullptr;
    const auto readPending = [&reader, &pending, &pendingOut] {
        if (pendingOut != nullptr) {
            reader.template readFour<kFetch>(pending, pendingOut);
            pendingOut = nullptr;
        }
    };
    while (n < whole) {
        const int32_t left = (whole - n) / kWidth;
        const int32_t run = phases.startRun();
        const int32_t groups = run < left ? run : left;
        int stops = 0;
        int32_t group = 0;
        if (groups > 0) {
            readPending();
            // The run's groups, up to the first that stops.
            Float4 values = phases.runNext();
            const Float4 stride = phases.runStride();
            Float4 last = values;
            for (; group < groups; ++group) {
                stops = watch.stopsAt(sync, n);
                if (stops != 0) {
                    break;
                }
                reader.template readFour<kFetch>(values, out + n);
                n += kWidth;
                last = values;
                values = values + stride;
            }
            phases.tookRun(group, last, values);
            if (group == left) {
                break;
            }
        }
        if (group == groups) {
            stops = watch.stopsAt(sync, n);
        }
        Float4 groupPhases;
        if (stops == 0) {
            groupPhases = phases.stepFour();
        } else if constexpr (Sync::kTestsEdges) {
            // A restart at each edge: the phases step by step, the read four
            // at a time as elsewhere.
            alignas(16) float stepped[kWidth];
            for (int lane = 0; lane < kWidth; ++lane) {
                stepped[lane] = phases.next(((stops >> lane) & 1) != 0);
            }
            groupPhases = Float4::load(stepped);
        } else {
            readPending();
            return playWithEdgeTests<Accumulator>(reader, steps, phases.phase(), sync, out, n,
                                                  activity);
        }
        if (RegisterTuning::kDeferStepsAfterRuns || !Accumulator::kRuns) {
            readPending();
            pending = groupPhases;
            pendingOut = out + n;
        } else {
            reader.template readFour<kFetch>(groupPhases, out + n);
        }
        n += kWidth;
    }
    readPending();
    for (; n < sync.count; ++n) {
        out[n] = reader.readOne(phases.next(sync.edgeAt(n)));
        if constexpr (Sync::kTestsEdges) {
            watch.tallyOne(sync, n);
        }
    }
    if constexpr (Sync::kTestsEdges) {
        *activity = watch.activity();
    }
    return phases.phase();
}

}  // namespace generation
}  // namespace corvane
