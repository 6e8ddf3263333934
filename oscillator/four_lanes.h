// Four floats side by side, with the four ints and the pairs of doubles that
// go with them: the one place that speaks SSE2. Each operation is one
// instruction, or the short sequence named beside it.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#ifdef __EMSCRIPTEN__
#include <wasm_simd128.h>
#endif

namespace corvane {

// Each lane rounded to the nearest int, ties to even (the mode every build
// runs in), 0x80000000 where the float is out of range or not a number: one
// cvtps2dq. emscripten's SSE2 header works it lane by lane through lrint.
// On WebAssembly, a float below 2^22 in magnitude plus 1.5 * 2^23 lands
// among the floats that lie one apart, rounded as cvtps2dq rounds, and the
// int is the difference of the two bit patterns: two instructions for the
// oscillator's table positions, which never leave that range. Other lanes
// take WebAssembly's rounding and saturating conversion.
inline __m128i roundedLanes(__m128 lanes) {
#ifdef __EMSCRIPTEN__
    constexpr float kShiftedRange = 4194304.0f;  // 2^22
    constexpr float kIntRange = 2147483648.0f;   // 2^31
    const v128_t magnitude = wasm_f32x4_abs(lanes);
    constexpr int kAllLanes = 0xF;
    const v128_t shiftable = wasm_f32x4_lt(magnitude, wasm_f32x4_splat(kShiftedRange));
    if (wasm_i32x4_bitmask(shiftable) == kAllLanes) {
        const v128_t integersFrom = wasm_f32x4_splat(12582912.0f);  // 1.5 * 2^23
        return wasm_i32x4_sub(wasm_f32x4_add(lanes, integersFrom), integersFrom);
    }
    const v128_t rounded = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_nearest(lanes));
    const v128_t inRange = wasm_f32x4_lt(magnitude, wasm_f32x4_splat(kIntRange));
    return wasm_v128_bitselect(rounded, wasm_i32x4_splat(INT32_MIN), inRange);
#else
    return _mm_cvtps_epi32(lanes);
#endif
}

inline constexpr int32_t kWidth = 4;  // lanes of a Float4

// How the loops suit the vector registers at hand: sixteen on the 64-bit
// build, eight on the 32-bit build, where fewer values stay in registers.
struct SixteenRegisters {
    // The phase after a run from its last group, held in a register through
    // the run, rather than from the count of its groups.
    static constexpr bool kRunEndFromLastGroup = true;
    // A new pitch's steps go to the block straight from where they were
    // worked out, rather than loaded back from the object.
    static constexpr bool kStepsStraightFromPitch = true;
    // The group stepped after a run is read once the next group's phases
    // are worked out (as the groups of a block without runs are).
    static constexpr bool kDeferStepsAfterRuns = true;
};
struct EightRegisters {
    static constexpr bool kRunEndFromLastGroup = false;
    static constexpr bool kStepsStraightFromPitch = false;
    static constexpr bool kDeferStepsAfterRuns = false;
};
#ifdef __EMSCRIPTEN__
// A 32-bit build, but its engine runs it on x86-64's sixteen registers.
using RegisterTuning = SixteenRegisters;
#else
using RegisterTuning = std::conditional_t<sizeof(void*) == 8, SixteenRegisters, EightRegisters>;
#endif

class Float4;

// The lanes where a comparison holds.
class Mask4 {
  public:
    explicit Mask4(__m128 bits) : bits_(bits) {}

    // Bit n set where lane n holds.
    int bits() const { return _mm_movemask_ps(bits_); }

    friend Mask4 operator&(Mask4 a, Mask4 b) { return Mask4(_mm_and_ps(a.bits_, b.bits_)); }

  private:
    __m128 bits_;
};

// Two doubles.
class Double2 {
  public:
    explicit Double2(__m128d lanes) : lanes_(lanes) {}

    static Double2 zero() { return Double2(_mm_setzero_pd()); }
    static Double2 all(double value) { return Double2(_mm_set1_pd(value)); }
    // From 16-byte aligned memory.
    static Double2 load(const double* at) { return Double2(_mm_load_pd(at)); }
    // Lane 0 from first, lane 1 from second.
    static Double2 loadTwo(const double* first, const double* second) {
        return Double2(_mm_loadh_pd(_mm_load_sd(first), second));
    }
    // The two floats at (8-byte aligned), widened: one load that converts.
    static Double2 widenedPair(const float* at) {
        return Double2(
            _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(at)))));
    }
    // To 16-byte aligned memory.
    void store(double* at) const { _mm_store_pd(at, lanes_); }

    // Each lane as the float nearest to it holds it.
    Double2 roundedToFloat() const { return Double2(_mm_cvtps_pd(_mm_cvtpd_ps(lanes_))); }

    // Lanes 0 of a and b, and lanes 1 of a and b.
    friend Double2 lowLanes(Double2 a, Double2 b) {
        return Double2(_mm_unpacklo_pd(a.lanes_, b.lanes_));
    }
    friend Double2 highLanes(Double2 a, Double2 b) {
        return Double2(_mm_unpackhi_pd(a.lanes_, b.lanes_));
    }
    friend Double2 operator+(Double2 a, Double2 b) {
        return Double2(_mm_add_pd(a.lanes_, b.lanes_));
    }
    friend Double2 operator*(Double2 a, Double2 b) {
        return Double2(_mm_mul_pd(a.lanes_, b.lanes_));
    }

  private:
    friend class Float4;

    __m128d lanes_;
};

// Four int32s.
class Int4 {
  public:
    explicit Int4(__m128i lanes) : lanes_(lanes) {}

    static Int4 all(int32_t value) { return Int4(_mm_set1_epi32(value)); }
    // To 16-byte aligned memory.
    void store(int32_t* at) const { _mm_store_si128(reinterpret_cast<__m128i*>(at), lanes_); }

    inline Float4 toFloat() const;

    friend Int4 operator&(Int4 a, Int4 b) { return Int4(_mm_and_si128(a.lanes_, b.lanes_)); }

  private:
    __m128i lanes_;
};

class Float4 {
  public:
    Float4() = default;  // lanes not set
    explicit Float4(__m128 lanes) : lanes_(lanes) {}

    static Float4 zero() { return Float4(_mm_setzero_ps()); }
    static Float4 all(float value) { return Float4(_mm_set1_ps(value)); }
    static Float4 of(float a, float b, float c, float d) { return Float4(_mm_setr_ps(a, b, c, d)); }
    // From 16-byte aligned memory, and from anywhere.
    static Float4 load(const float* at) { return Float4(_mm_load_ps(at)); }
    static Float4 loadUnaligned(const float* at) { return Float4(_mm_loadu_ps(at)); }
    // Lanes 0 and 1 from low, 2 and 3 from high, each rounded to a float.
    static Float4 narrowed(Double2 low, Double2 high) {
#ifdef __EMSCRIPTEN__
        // The two halves joined as 64-bit lanes: joined as floats, the two
        // narrowings merge into one of four doubles, which WebAssembly lacks
        // and the compiler then does lane by lane.
        return Float4(
            _mm_castsi128_ps(wasm_i64x2_shuffle(wasm_f32x4_demote_f64x2_zero(low.lanes_),
                                                wasm_f32x4_demote_f64x2_zero(high.lanes_), 0, 2)));
#else
        return Float4(_mm_movelh_ps(_mm_cvtpd_ps(low.lanes_), _mm_cvtpd_ps(high.lanes_)));
#endif
    }
    // To 16-byte aligned memory, and to anywhere.
    void store(float* at) const { _mm_store_ps(at, lanes_); }
    void storeUnaligned(float* at) const { _mm_storeu_ps(at, lanes_); }

    // Bit n set where lane n has its sign bit set.
    int signBits() const { return _mm_movemask_ps(lanes_); }
    float lane3() const {
        return _mm_cvtss_f32(_mm_shuffle_ps(lanes_, lanes_, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    // Lanes 0 to 2 moved up by one, with first in lane 0.
    Float4 shiftedUp(float first) const {
        return Float4(_mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(lanes_), 4)),
                                  _mm_set_ss(first)));
    }
    // Each lane rounded to an int by the current mode: nearest, ties to even.
    Int4 nearest() const { return Int4(roundedLanes(lanes_)); }
    // Lanes 0 and 1, and lanes 2 and 3, as doubles.
    Double2 lowWidened() const { return Double2(_mm_cvtps_pd(lanes_)); }
    Double2 highWidened() const {
#ifdef __EMSCRIPTEN__
        // Lanes 2 and 3 in both halves, held there: with the upper half left
        // free, the compiler picks a byte shuffle that the engine does in
        // five instructions rather than one.
        v128_t high = wasm_i64x2_shuffle(lanes_, lanes_, 1, 1);
        __asm__("" : "+r"(high));
        return Double2(wasm_f64x2_promote_low_f32x4(high));
#else
        return Double2(_mm_cvtps_pd(_mm_movehl_ps(lanes_, lanes_)));
#endif
    }

    // Lanes 0 of a and b, then lanes 1; and lanes 2 of a and b, then lanes 3.
    friend Float4 interleavedLow(Float4 a, Float4 b) {
        return Float4(_mm_unpacklo_ps(a.lanes_, b.lanes_));
    }
    friend Float4 interleavedHigh(Float4 a, Float4 b) {
        return Float4(_mm_unpackhi_ps(a.lanes_, b.lanes_));
    }

    friend Float4 operator+(Float4 a, Float4 b) { return Float4(_mm_add_ps(a.lanes_, b.lanes_)); }
    friend Float4 operator-(Float4 a, Float4 b) { return Float4(_mm_sub_ps(a.lanes_, b.lanes_)); }
    friend Float4 operator*(Float4 a, Float4 b) { return Float4(_mm_mul_ps(a.lanes_, b.lanes_)); }
    friend Mask4 operator<(Float4 a, Float4 b) { return Mask4(_mm_cmplt_ps(a.lanes_, b.lanes_)); }
    friend Mask4 operator<=(Float4 a, Float4 b) { return Mask4(_mm_cmple_ps(a.lanes_, b.lanes_)); }

  private:
    __m128 lanes_;
};

inline Float4 Int4::toFloat() const {
    return Float4(_mm_cvtepi32_ps(lanes_));
}

// The low 32 bits of a double's pattern, without a trip through memory or
// the x87 unit on the 32-bit build.
inline uint32_t lowBitsOf(double value) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_castpd_si128(_mm_set_sd(value))));
}

// The double 2^(exponent - 1023): a biased exponent (1 to 2046) put in place.
inline double doubleOfBiasedExponent(int32_t exponent) {
    constexpr int kSignificandBits = 52;
    return _mm_cvtsd_f64(
        _mm_castsi128_pd(_mm_slli_epi64(_mm_cvtsi32_si128(exponent), kSignificandBits)));
}

// A float rounded to an int as Float4::nearest rounds each lane.
inline int32_t nearestInt(float value) {
    return _mm_cvtsi128_si32(roundedLanes(_mm_set_ss(value)));
}

}  // namespace corvane
