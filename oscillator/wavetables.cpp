// Band-limited wavetables: sums of sines from harmonic levels or amplitudes.
//
// Every entry is a float accumulator that takes the harmonics' terms in order
// and is rounded to single precision after each addition. Entries do not
// depend on each other, so eight of them are summed side by side, two per
// vector, in double precision and rounded to float after each term, which
// gives each entry exactly the bits of its own sequential sum.
//
// A harmonic of amplitude zero adds a zero term, and a zero added to such an
// accumulator (never -0: it starts at +0 and a sum is -0 only when both
// addends are) leaves it as it was. A table that silences its upper
// harmonics therefore holds the partial sum of table 0 after its last
// sounding harmonic: one pass over the harmonics yields all six tables.
#include "wavetables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "four_lanes.h"

namespace corvane {
namespace {

constexpr uint32_t kRadiansPerStepBits = 0x3C490FDB;  // 2*pi/512 as a float
constexpr uint32_t kStepsPerRadianBits = 0x42A2F983;  // 512/(2*pi) as a float

constexpr float kLevelScale = -0.01f;  // level to signed fraction of full scale
constexpr double kAmplitudeCentre = 0.5;
constexpr double kHalf = 0.5;

// Harmonics that sound in each table; the rest are silenced.
constexpr std::size_t kSoundingHarmonics[kTableCount] = {31, 24, 16, 8, 2, 2};
constexpr std::size_t kLastDistinctTable = 4;  // table 5 repeats it

constexpr std::size_t kEntriesPerGroup = 8;
constexpr std::size_t kEntryGroups = kTableLength / kEntriesPerGroup;

// The sines that one group of entries sums, [harmonic j][entry - first entry]:
// sin((j + 1) * step * i). The products (j + 1) * step * i and
// ((j + 1) * i) * step are both exact in double precision (a float's 24
// significant bits times at most 14 bits), so one sine serves either order.
struct alignas(16) GroupSines {
    double values[kHarmonicCount][kEntriesPerGroup];
};

void computeGroupSines(float radiansPerStep, std::size_t group, GroupSines& sines) {
    const double step = static_cast<double>(radiansPerStep);
    for (std::size_t j = 0; j < kHarmonicCount; ++j) {
        for (std::size_t lane = 0; lane < kEntriesPerGroup; ++lane) {
            const std::size_t entry = group * kEntriesPerGroup + lane;
            sines.values[j][lane] =
                std::sin(static_cast<double>(j + 1) * step * static_cast<double>(entry));
        }
    }
}

float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The sines of the table step, the same for every oscillator: made in static
// storage by the first caller (later callers wait for it), then only read.
// About 127 KB, outside the objects.
const GroupSines* sharedTableStepSines() {
    struct TableStepSines {
        TableStepSines() {
            for (std::size_t group = 0; group < kEntryGroups; ++group) {
                computeGroupSines(floatFromBits(kRadiansPerStepBits), group, groups[group]);
            }
        }
        GroupSines groups[kEntryGroups];
    };
    static const TableStepSines sines;
    return sines.groups;
}

// Tables that take the running sums after harmonic index j (null: none).
using SumTargets = std::array<Wavetable*, kHarmonicCount>;

// Sums one group of eight entries over all harmonics. Terms are
// sin * amplitude, or (sin * amplitude) * 0.5 when halved.
template <bool kHalved>
void sumGroup(const GroupSines& sines, const double* amplitudes, const SumTargets& targets,
              std::size_t group) {
    const Double2 half = Double2::all(kHalf);
    Double2 sum0 = Double2::zero();
    Double2 sum1 = Double2::zero();
    Double2 sum2 = Double2::zero();
    Double2 sum3 = Double2::zero();
    for (std::size_t j = 0; j < kHarmonicCount; ++j) {
        if (amplitudes[j] != 0.0) {
            const Double2 amplitude = Double2::all(amplitudes[j]);
            const double* sine = sines.values[j];
            const auto add = [&](Double2 sum, std::size_t lane) {
                Double2 term = Double2::load(sine + lane) * amplitude;
                if (kHalved) {
                    term = term * half;
                }
                return (sum + term).roundedToFloat();
            };
            sum0 = add(sum0, 0);
            sum1 = add(sum1, 2);
            sum2 = add(sum2, 4);
            sum3 = add(sum3, 6);
        }
        if (Wavetable* table = targets[j]) {
            float* out = table->data() + group * kEntriesPerGroup;
            Float4::narrowed(sum0, sum1).storeUnaligned(out);
            Float4::narrowed(sum2, sum3).storeUnaligned(out + 4);
        }
    }
}

// All groups, from the shared sines when the step is the table step and from
// sines worked out here otherwise.
template <bool kHalved>
void sumTables(float radiansPerStep, const double* amplitudes, const SumTargets& targets) {
    if (radiansPerStep == radiansPerTableStep()) {
        const GroupSines* shared = sharedTableStepSines();
        for (std::size_t group = 0; group < kEntryGroups; ++group) {
            sumGroup<kHalved>(shared[group], amplitudes, targets, group);
        }
        return;
    }
    GroupSines sines;
    for (std::size_t group = 0; group < kEntryGroups; ++group) {
        computeGroupSines(radiansPerStep, group, sines);
        sumGroup<kHalved>(sines, amplitudes, targets, group);
    }
}

// The same for entries i to i + 3, from entry 1 on.
Float4 differencesFrom(const Wavetable& table, std::size_t i) {
    return Float4::loadUnaligned(&table[i]) - Float4::loadUnaligned(&table[i - 1]);
}

// The differences of entries i to i + 3, i a multiple of 4; the first four
// wrap round to entry 511.
Float4 fourDifferencesAt(const Wavetable& table, std::size_t i) {
    if (i == 0) {
        return Float4::of(differenceAt(table, 0), differenceAt(table, 1), differenceAt(table, 2),
                          differenceAt(table, 3));
    }
    return differencesFrom(table, i);
}

}  // namespace

float radiansPerTableStep() {
    return floatFromBits(kRadiansPerStepBits);
}
float tableStepsPerRadian() {
    return floatFromBits(kStepsPerRadianBits);
}

double levelAmplitude(float level) {
    if (!std::isfinite(level)) {
        level = kSilentLevel;
    }
    const float signedFraction = level * kLevelScale;
    return (static_cast<double>(signedFraction) + kAmplitudeCentre) * kHalf;
}

void fillDifferences(const Wavetable& table, Wavetable& differences) {
    differences[0] = differenceAt(table, 0);
    std::size_t i = 1;
    for (; i + kWidth <= kTableLength; i += kWidth) {
        differencesFrom(table, i).storeUnaligned(&differences[i]);
    }
    for (; i < kTableLength; ++i) {
        differences[i] = differenceAt(table, i);
    }
}

void buildBandLimitedTables(const HarmonicLevels& levels, float radiansPerStep,
                            WavetableSet& tables) {
    double amplitudes[kHarmonicCount];
    for (std::size_t j = 0; j < kHarmonicCount; ++j) {
        amplitudes[j] = levelAmplitude(levels[j].level);
    }
    SumTargets targets{};
    for (std::size_t t = 0; t <= kLastDistinctTable; ++t) {
        targets[kSoundingHarmonics[t] - 1] = &tables[t];
    }
    sumTables<false>(radiansPerStep, amplitudes, targets);
    for (std::size_t t = kLastDistinctTable + 1; t < kTableCount; ++t) {
        tables[t] = tables[kLastDistinctTable];
    }
}

void buildAmplitudeTables(const HarmonicAmplitudes& amplitudes, float radiansPerStep,
                          WavetableSet& tables) {
    double wide[kHarmonicCount];
    for (std::size_t j = 0; j < kHarmonicCount; ++j) {
        wide[j] = static_cast<double>(amplitudes[j]);
    }
    SumTargets targets{};
    targets[kHarmonicCount - 1] = &tables[0];
    sumTables<true>(radiansPerStep, wide, targets);
    for (std::size_t t = 1; t < kTableCount; ++t) {
        tables[t] = tables[0];
    }
}

WavetableSet differencesOf(const WavetableSet& tables) {
    WavetableSet differences;
    for (std::size_t t = 0; t < kTableCount; ++t) {
        fillDifferences(tables[t], differences[t]);
    }
    return differences;
}

// Refilled in the process call once a new pitch has played another table for
// a while: widened and interleaved four entries at a time.
void fillPlayedTable(const Wavetable& table, PlayedTable& played) {
    for (std::size_t i = 0; i < kTableLength; i += kWidth) {
        const Float4 values = Float4::loadUnaligned(&table[i]);
        const Float4 steps = fourDifferencesAt(table, i);
        const Double2 lowValues = values.lowWidened();
        const Double2 highValues = values.highWidened();
        const Double2 lowSteps = steps.lowWidened();
        const Double2 highSteps = steps.highWidened();
        double* out = &played[i].value;
        lowLanes(lowValues, lowSteps).store(out);
        highLanes(lowValues, lowSteps).store(out + 2);
        lowLanes(highValues, highSteps).store(out + 4);
        highLanes(highValues, highSteps).store(out + 6);
    }
}

// Filled in the process call when a pitch picks a table that neither the
// played table nor the compact one holds: interleaved four entries at a time.
void fillCompactTable(const Wavetable& table, CompactTable& compact) {
    for (std::size_t i = 0; i < kTableLength; i += kWidth) {
        const Float4 values = Float4::loadUnaligned(&table[i]);
        const Float4 steps = fourDifferencesAt(table, i);
        float* out = &compact[i].value;
        interleavedLow(values, steps).store(out);
        interleavedHigh(values, steps).store(out + kWidth);
    }
}

}  // namespace corvane
