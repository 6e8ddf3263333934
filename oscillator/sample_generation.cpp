// generate: plays the current table at the block's pitch, restarting the
// cycle on rising sync edges, with linear interpolation between entries.
//
// A block goes in chunks: first the phases of a chunk (the only part that
// carries from sample to sample), then its table reads, four samples at once.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "oscillator_module.h"
#include "phase_accumulator.h"

namespace corvane {
namespace {

// 2*pi rounded to single precision (bits 0x40C90FDB), in double precision.
constexpr double kTwoPi = static_cast<double>(kTwoPiRadians);

constexpr float kHighestPitch = 0.9f;  // 16 times 440 Hz
constexpr double kConcertA = 440.0;    // Hz at pitch 0.5
constexpr double kOctavesPerUnit = 10.0;
constexpr double kOctavesBelowA = 5.0;

// Lowest pitch of tables 1 to 4; below the first, table 0 plays.
constexpr float kTablePitches[] = {0.5f, 0.6f, 0.7f, 0.8f};

// Samples whose phases are worked out before their table reads; at most 64,
// the bits of an edge mask.
constexpr int32_t kChunk = 64;
constexpr int32_t kWidth = 4;  // floats per vector

int32_t tableForPitch(float pitch) {
    int32_t table = 0;
    for (float lowest : kTablePitches) {
        if (pitch >= lowest) {
            ++table;
        }
    }
    return table;
}

int32_t lowestBit(uint64_t mask) {
    return __builtin_ctzll(mask);
}

// Bit n set where sync[n - 1] < 0 and sync[n] >= 0, with previous standing
// for sync[-1]; previous ends as the chunk's last sample.
uint64_t risingEdges(const float* sync, int32_t length, float& previous) {
    const __m128 zero = _mm_setzero_ps();
    __m128 before = _mm_set_ss(previous);
    uint64_t edges = 0;
    int32_t n = 0;
    for (; n + kWidth <= length; n += kWidth) {
        const __m128 now = _mm_loadu_ps(sync + n);
        const __m128 shifted =
            _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(now), 4)), before);
        const __m128 rising = _mm_and_ps(_mm_cmplt_ps(shifted, zero), _mm_cmple_ps(zero, now));
        edges |= static_cast<uint64_t>(_mm_movemask_ps(rising)) << n;
        before = _mm_shuffle_ps(now, now, _MM_SHUFFLE(3, 3, 3, 3));
    }
    float last = _mm_cvtss_f32(before);
    for (; n < length; ++n) {
        if (last < 0.0f && sync[n] >= 0.0f) {
            edges |= uint64_t{1} << n;
        }
        last = sync[n];
    }
    previous = last;
    return edges;
}

// Reads the table at each phase. The position phase * stepsPerRadian is a
// product of two floats, exact in double precision, so the float product is
// its correct rounding; the index is the position rounded to nearest, ties to
// even (the SSE conversion in its default mode); 512, the start of the next
// cycle, and anything else outside the table read entry 0. The sample is
// difference * fraction + entry in double precision, stored as a float.
class TableReader {
  public:
    TableReader(const Wavetable& table, const Wavetable& difference, float stepsPerRadian)
        : table_(table.data()), difference_(difference.data()), stepsPerRadian_(stepsPerRadian) {}

    void read(const float* phases, int32_t length, float* out) const {
        int32_t n = 0;
        for (; n + kWidth <= length; n += kWidth) {
            readFour(phases + n, out + n);
        }
        for (; n < length; ++n) {
            out[n] = readOne(phases[n]);
        }
    }

  private:
    static constexpr int32_t kLength = static_cast<int32_t>(kTableLength);

    float readOne(float phase) const {
        const float position = phase * stepsPerRadian_;
        int32_t index = _mm_cvtss_si32(_mm_set_ss(position));
        const float fraction = position - static_cast<float>(index);
        if (static_cast<uint32_t>(index) >= kTableLength) {
            index = 0;
        }
        return static_cast<float>(static_cast<double>(difference_[index]) *
                                      static_cast<double>(fraction) +
                                  static_cast<double>(table_[index]));
    }

    // Two floats of a table as doubles.
    static __m128d pair(const float* values, int32_t first, int32_t second) {
        return _mm_cvtps_pd(
            _mm_unpacklo_ps(_mm_load_ss(values + first), _mm_load_ss(values + second)));
    }

    void readFour(const float* phases, float* out) const {
        const __m128 position = _mm_mul_ps(_mm_loadu_ps(phases), _mm_set1_ps(stepsPerRadian_));
        const __m128i nearest = _mm_cvtps_epi32(position);
        const __m128 fraction = _mm_sub_ps(position, _mm_cvtepi32_ps(nearest));
        const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(nearest, _mm_set1_epi32(-1)),
                                             _mm_cmplt_epi32(nearest, _mm_set1_epi32(kLength)));
        alignas(16) int32_t index[kWidth];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_and_si128(nearest, inside));

        const __m128d low =
            _mm_add_pd(_mm_mul_pd(pair(difference_, index[0], index[1]), _mm_cvtps_pd(fraction)),
                       pair(table_, index[0], index[1]));
        const __m128d high = _mm_add_pd(_mm_mul_pd(pair(difference_, index[2], index[3]),
                                                   _mm_cvtps_pd(_mm_movehl_ps(fraction, fraction))),
                                        pair(table_, index[2], index[3]));
        _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    }

    const float* table_;
    const float* difference_;
    float stepsPerRadian_;
};

}  // namespace

void OscillatorModule::takePitch(float pitch) {
    if (pitch == lastPitch_ || std::isnan(pitch)) {
        return;
    }
    if (pitch > kHighestPitch) {
        pitch = kHighestPitch;
    }
    lastPitch_ = pitch;
    const double frequency =
        kConcertA * std::exp2(kOctavesPerUnit * static_cast<double>(pitch) - kOctavesBelowA);
    phaseIncrement_ =
        static_cast<float>(frequency * static_cast<double>(inverseSampleRate_) * kTwoPi);
    tableIndex_ = tableForPitch(pitch);
}

CorvaneWord OscillatorModule::generateSamples(int32_t offset, int32_t count) {
    const float* const pitch = pitchIn_;
    const float* const sync = syncIn_;
    float* const out = output_;
    if (pitch == nullptr || sync == nullptr || out == nullptr) {
        return 0;
    }
    takePitch(pitch[offset]);
    if (count <= 0) {
        return 0;
    }

    const auto table = static_cast<std::size_t>(tableIndex_);
    const TableReader reader(tables_[table], differenceTables_[table], stepsPerRadian_);
    const PhaseAccumulator accumulator(phaseIncrement_);
    float phase = phase_;
    float previousSync = previousSync_;

    alignas(16) float phases[kChunk + PhaseAccumulator::kSpare];
    for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t length = std::min(kChunk, count - done);
        uint64_t edges = risingEdges(sync + offset + done, length, previousSync);
        // A rising edge sets the phase of its own sample to 0.
        int32_t n = 0;
        while (edges != 0) {
            const int32_t edge = lowestBit(edges);
            edges &= edges - 1;
            accumulator.advance(phase, phases + n, edge - n);
            phase = 0.0f;
            phases[edge] = 0.0f;
            n = edge + 1;
        }
        accumulator.advance(phase, phases + n, length - n);
        reader.read(phases, length, out + offset + done);
    }

    phase_ = phase;
    previousSync_ = previousSync;
    return 0;
}

extern "C" CorvaneWord generate(void* object, int32_t offset, int32_t count) {
    return static_cast<OscillatorModule*>(AudioModuleBase::fromObject(object))
        ->generateSamples(offset, count);
}

}  // namespace corvane
