// What the oscillator does with rates, pitches, texts and pins that make no
// sense: it keeps inside its tables and writes only finite samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/oscillator_rig.h"

namespace {

using corvane::OscillatorModule;
using corvane::testing::OscillatorRig;
using corvane::testing::waveTextOfY;
using corvane::testing::waveTextWith;

// The float nearest to 2 pi lies slightly above it, and the wrap tests use this same float as the
// length of the cycle.
constexpr float kTwoPi = 6.2831855f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The ASSERT macros return from this helper alone, so a caller carries on after a failure. The
// count must not exceed the size of out, since the loop indexes without a check.
void expectFiniteAndBounded(const std::vector<float>& out, int32_t count, float bound) {
    for (int32_t n = 0; n < count; ++n) {
        ASSERT_TRUE(std::isfinite(out[n])) << n;
        ASSERT_LE(std::fabs(out[n]), bound) << n;
    }
}

TEST(OscillatorRobustness, RatesThatMakeNoSensePlayAtTheDefaultRate) {
    OscillatorRig reference;
    reference.open(44100.0f);
    reference.process(0, 512);
    // The last rate is positive and finite, but its reciprocal is far beyond the largest float. A
    // test for rate > 0 would therefore not be enough to keep the inverse rate finite.
    for (float rate : {0.0f, -0.0f, -44100.0f, kInf, -kInf, kNaN, 1e-45f}) {
        SCOPED_TRACE(rate);
        OscillatorRig rig;
        rig.open(rate);
        EXPECT_EQ(rig.oscillator().inverseSampleRate(), 1.0f / 44100.0f);
        rig.process(0, 512);
        EXPECT_EQ(rig.oscillator().phaseIncrement(), reference.oscillator().phaseIncrement());
        // The samples are compared for exact equality, with no tolerance: a fallback to a rate
        // merely close to 44100 would fail.
        EXPECT_EQ(std::vector<float>(rig.out.begin(), rig.out.begin() + 512),
                  std::vector<float>(reference.out.begin(), reference.out.begin() + 512));
    }
}

// From an increment of one cycle upward, a single subtraction no longer brings the phase back. At
// 1.76 cycles per sample the first step from 0 wraps to 0.76, but the second reaches 2.52 and one
// subtraction would leave 1.52.
TEST(OscillatorRobustness, IncrementsOfACycleOrMoreStayInsideTheCycle) {
    const struct {
        float rate;
        float pitch;
    } rows[] = {
        {4000.0f, 0.9f},                  // 7040 Hz: 1.76 cycles per sample
        {1.0f, 0.5f},                     // 440 cycles per sample
        {7040.0f, 0.9f},                  // exactly one cycle
        {3.0f, 0.9f},    {1e-30f, 0.9f},  // an increment too large for a float
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rate << " Hz, pitch " << row.pitch);
        OscillatorRig rig;
        rig.open(row.rate);
        // The whole buffer is filled because the blocks below start at a new offset each time and
        // take their pitch from there.
        std::fill(rig.pitch.begin(), rig.pitch.end(), row.pitch);
        // Blocks of one sample let the phase be checked after each step rather than only at the
        // end of a block.
        for (int32_t n = 0; n < 2000; ++n) {
            rig.process(n, 1);
            const float phase = rig.oscillator().phase();
            ASSERT_GE(phase, 0.0f) << n;
            // The upper end is allowed: a phase just below the cycle can round up to kTwoPi when
            // it is stored as a float.
            ASSERT_LE(phase, kTwoPi) << n;
            ASSERT_TRUE(std::isfinite(rig.out[n])) << n;
            // Table 4 holds the 0.5 sine of open: the output is its value at the phase.
            ASSERT_NEAR(rig.out[n], 0.5 * std::sin(static_cast<double>(phase)), 1e-4) << n;
        }
    }
}

TEST(OscillatorRobustness, IncrementsBelowACycleSubtractTwoPiOnce) {
    OscillatorRig rig;
    rig.open(7041.0f);  // 7040 Hz: just below one cycle per sample
    std::fill(rig.pitch.begin(), rig.pitch.end(), 0.9f);
    // The first block is played before anything is read, so that the increment for this pitch is
    // set and the phase has a starting value to predict from.
    rig.process(0, 1);
    const double increment = static_cast<double>(rig.oscillator().phaseIncrement());
    // This is what makes one subtraction enough: a phase within the cycle plus less than a cycle
    // stays below two cycles.
    ASSERT_LT(increment, static_cast<double>(kTwoPi));
    float phase = rig.oscillator().phase();
    for (int32_t n = 1; n < 5000; ++n) {
        // The sum and the subtraction are done in double and rounded to float once, at the end of
        // the step. Rounding in between could change the last bit, and the exact comparison below
        // would then fail within the 5000 steps.
        double next = static_cast<double>(phase) + increment;
        if (next >= static_cast<double>(kTwoPi)) {
            next -= static_cast<double>(kTwoPi);
        }
        phase = static_cast<float>(next);
        rig.process(n, 1);
        ASSERT_EQ(rig.oscillator().phase(), phase) << n;
    }
}

TEST(OscillatorRobustness, LevelsBeyondSinglePrecisionAreSilent) {
    OscillatorRig rig;
    rig.open();
    rig.setShape(waveTextWith({{0, "2.5"}}));
    // A copy, because each later setShape rebuilds the oscillator's own tables.
    const corvane::WavetableSet fundamental = rig.oscillator().tables();
    for (const char* huge : {"1e39", "-1e39", "1e400"}) {
        SCOPED_TRACE(huge);
        // Pair 1 is the second harmonic, which reaches all the tables, and pair 30 is one that
        // only table 0 keeps. An infinite level that got through would therefore show in each
        // table.
        rig.setShape(waveTextWith({{0, "2.5"}, {1, huge}, {30, huge}}));
        EXPECT_EQ(rig.oscillator().tables(), fundamental);
    }
}

TEST(OscillatorRobustness, NoTextMakesTheOutputNonFinite) {
    const std::string texts[] = {
        waveTextOfY(std::vector<std::string>(31, "3.4e38")),
        waveTextOfY(std::vector<std::string>(31, "-3.4e38")),
        waveTextWith({{0, "3.4e38"}, {1, "-3.4e38"}, {2, "1e39"}}),
        "(nan,nan)(inf,-inf)(1e39,1e39)",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The tables are checked first and the samples after them, because interpolating between
        // finite entries could still overflow.
        for (float pitch : {0.3f, 0.95f}) {
            OscillatorRig rig;
            rig.open();
            rig.setShape(text);
            for (const corvane::Wavetable& table : rig.oscillator().tables()) {
                for (float entry : table) {
                    ASSERT_TRUE(std::isfinite(entry));
                }
            }
            std::fill(rig.pitch.begin(), rig.pitch.end(), pitch);
            rig.process(0, 4096);
            // The bound is the largest float, so a finite sample of any size passes; levels this
            // high leave no tighter limit to ask for.
            expectFiniteAndBounded(rig.out, 4096, std::numeric_limits<float>::max());
        }
    }
}

TEST(OscillatorRobustness, EventsForPinsThatAreNotThereAreIgnored) {
    OscillatorRig rig;
    // The answer has to be set before open, which asks for the pin count and binds the pins by it.
    rig.host.setAnswer(kAudioRequestPinCount, 3);  // no "Mute" and no "Output" PinState
    rig.open();
    // The whole list is compared, order included: three value requests follow the count, as many
    // as the host reports pins.
    EXPECT_EQ(rig.host.requestNumbers(),
              (std::vector<int32_t>{kAudioRequestProcessChanged, kAudioRequestPinCount,
                                    kAudioRequestCurveValue, kAudioRequestCurve,
                                    kAudioRequestStateValue}));
    EXPECT_EQ(rig.module().pin(4), nullptr);
    EXPECT_EQ(rig.module().pin(3), nullptr);
    // The targets are the two unbound pins, the index just past them and a negative one, which a
    // check of the upper limit alone would let through.
    for (CorvaneWord target : {CorvaneWord{3}, CorvaneWord{4}, CorvaneWord{5}, CorvaneWord{-1}}) {
        rig.host.clear();
        rig.pinStatus(static_cast<int32_t>(target));
        EXPECT_TRUE(rig.host.requests().empty()) << target;
    }
    // A bound pin still works; the announcement has no output pin to name.
    rig.host.clear();
    rig.pinStatus(OscillatorModule::kSyncPin);
    // Exactly one request, the one that reads the pin's state; an announcement would appear as a
    // second number.
    EXPECT_EQ(rig.host.requestNumbers(), std::vector<int32_t>{kAudioRequestStateValue});
}

TEST(OscillatorRobustness, Kind21NeverCallsTheAddressItCarries) {
    OscillatorRig rig;
    rig.open();
    rig.host.clear();
    // Static because a member function of a local struct cannot use the automatic variables of the
    // function around it.
    static bool called = false;
    struct Trap {
        static void run() { called = true; }
    };
    HostEvent event{};
    event.kind = 21;
    // The cast compiles only where CorvaneWord is wide enough to hold an address, so the event
    // carries the whole pointer.
    event.target = reinterpret_cast<CorvaneWord>(&Trap::run);
    rig.sendEvent(event);
    EXPECT_FALSE(called);
    EXPECT_TRUE(rig.host.requests().empty());
}

TEST(OscillatorRobustness, SilenceCountdownSaturatesInsteadOfWrapping) {
    OscillatorRig rig;
    rig.open();
    rig.setMute(0);
    // A host that reports no output buffer: nothing to write, only the count runs.
    const void* none = nullptr;
    // The pin's variable holds the address of its buffer, so copying the bytes of a null pointer
    // over it takes the buffer away.
    std::memcpy(rig.variables[OscillatorModule::kOutputPin], &none, sizeof none);
    for (int call = 0; call < 4; ++call) {
        rig.host.clear();
        // Each call adds 2147483647 samples. The total passes the signed 32-bit range on the
        // second call and the unsigned one on the third, so a count that wrapped would have a
        // chance to drop the request within the four calls.
        rig.process(0, std::numeric_limits<int32_t>::max());
        EXPECT_EQ(rig.host.requestNumbers(), std::vector<int32_t>{kAudioRequestSilent}) << call;
    }
}

TEST(OscillatorRobustness, NegativeBlockSizeMakesTheSilentRequestAtOnce) {
    OscillatorRig rig;
    rig.open(44100.0f, -5);
    rig.setMute(0);
    // Clearing after setMute leaves only what process itself asks for.
    rig.host.clear();
    // One sample is enough, since a limit of -5 is already reached when the count starts at 0.
    rig.process(0, 1);
    EXPECT_EQ(rig.host.requestNumbers(), std::vector<int32_t>{kAudioRequestSilent});
}

TEST(OscillatorRobustness, NoBuffersNoWrites) {
    OscillatorRig rig;
    rig.open();
    const void* none = nullptr;
    for (int32_t pin :
         {OscillatorModule::kPitchPin, OscillatorModule::kSyncPin, OscillatorModule::kOutputPin}) {
        std::memcpy(rig.variables[pin], &none, sizeof none);
    }
    EXPECT_EQ(rig.process(0, 64), 0);
    // The phase tells a block that is skipped from one that is played with its output thrown away.
    EXPECT_EQ(rig.oscillator().phase(), 0.0f);
}

}  // namespace
