// Opening the oscillator, mute switching and the silence countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/oscillator_rig.h"

namespace {

using corvane::generate;
using corvane::OscillatorModule;
using corvane::silence;
using corvane::testing::OscillatorRig;
using corvane::testing::RecordedRequest;

// Scripted as the host's answer to the state value request; the same number has to come back in an
// argument of the pin state request that follows it.
constexpr CorvaneWord kStateValue = 0x3C3C;

// Both answers are set before open, because open itself makes the requests that read them. The
// curve value 0xAB has to turn up as the "ab" at the end of the curve name.
TEST(OscillatorOpen, RequestsInOrderWithTheirArguments) {
    OscillatorRig rig;
    rig.host.setAnswer(kAudioRequestStateValue, kStateValue);
    rig.host.setAnswer(kAudioRequestCurveValue, 0xAB);
    rig.open();
    EXPECT_EQ(rig.host.requestNumbers(),
              (std::vector<int32_t>{kAudioRequestProcessChanged, kAudioRequestPinCount,
                                    kAudioRequestCurveValue, kAudioRequestCurve,
                                    kAudioRequestStateValue, kAudioRequestPinState}));
    for (const RecordedRequest& r : rig.host.requests()) {
        EXPECT_EQ(r.record, rig.record);
    }
    // Index 3 is the curve request and index 5 the pin state request, by the order checked above.
    const RecordedRequest& curve = rig.host.requests()[3];
    const auto* object = static_cast<const char*>(rig.record->object);
    // The request carries an address in its integer argument a; it has to fall inside the module
    // object, so the curve slot is a member and lives as long as the object.
    const auto* slot = reinterpret_cast<const char*>(curve.a);
    EXPECT_GE(slot, object);
    EXPECT_LT(slot, object + sizeof(OscillatorModule));
    EXPECT_EQ(curve.b, 258);
    EXPECT_EQ(curve.nameText(), "SE wave shaper curve ab");
    EXPECT_EQ(curve.d, -1.0f);
    const RecordedRequest& announce = rig.host.requests()[5];
    // Pin 4 is the output. Argument c is pointer-typed but carries the plain state value, so it is
    // cast back to an integer for the comparison.
    EXPECT_EQ(announce.a, 4);
    EXPECT_EQ(announce.b, 2);
    EXPECT_EQ(reinterpret_cast<CorvaneWord>(announce.c), kStateValue);
    EXPECT_EQ(announce.d, 0.0f);
}

// The number is written without prefix or leading zeros: 0 gives "0" and 0x10 gives "10". The row
// for -1 ends in exactly eight digits, so the value is formatted as 32 unsigned bits even where
// CorvaneWord is wider.
TEST(OscillatorOpen, ShaperCurveNameEndsInLowerCaseHex) {
    const struct {
        CorvaneWord value;
        const char* name;
    } rows[] = {
        {255, "SE wave shaper curve ff"},
        {0, "SE wave shaper curve 0"},
        {0x10, "SE wave shaper curve 10"},
        {static_cast<CorvaneWord>(0xDEADBEEFu), "SE wave shaper curve deadbeef"},
        {-1, "SE wave shaper curve ffffffff"},
    };
    for (const auto& row : rows) {
        OscillatorRig rig;
        rig.host.setAnswer(kAudioRequestCurveValue, row.value);
        rig.open();
        ASSERT_EQ(rig.host.count(kAudioRequestCurve), 1u);
        EXPECT_EQ(rig.host.requests()[3].nameText(), row.name);
    }
}

TEST(OscillatorOpen, StartsSoundingFromTheStart) {
    OscillatorRig rig;
    rig.open(48000.0f);
    const OscillatorModule& module = rig.module();
    // No block has run yet, so these are the values open leaves behind. The last pitch of -20
    // stands until a block takes its first pitch sample.
    EXPECT_EQ(rig.processFunction(), &generate);
    EXPECT_EQ(module.oscillator().phase(), 0.0f);
    EXPECT_EQ(module.oscillator().lastPitch(), -20.0f);
    EXPECT_EQ(module.oscillator().previousSync(), 0.0f);
    EXPECT_EQ(module.oscillator().tableIndex(), 0);
    EXPECT_EQ(module.oscillator().inverseSampleRate(), 1.0f / 48000.0f);
}

// One status change and what it must lead to.
struct MuteStep {
    const char* what;
    // The pin whose status is reported, which need not be the mute pin; the mute value below is
    // written to its variable in every step.
    int32_t pin;
    int16_t mute;
    // The exact requests expected in order; an empty list means the status change must make none.
    std::vector<int32_t> requests;
    ProcessFunction after;
};

TEST(OscillatorMute, StatusChangesSwitchProcessFunctions) {
    OscillatorRig rig;
    rig.open();
    // The output announced again; the process function changed; both.
    const std::vector<int32_t> announce{kAudioRequestStateValue, kAudioRequestPinState};
    const std::vector<int32_t> switched{kAudioRequestProcessChanged};
    const std::vector<int32_t> both{kAudioRequestStateValue, kAudioRequestPinState,
                                    kAudioRequestProcessChanged};
    // The order of the steps matters, since one rig runs them all and each starts from the
    // function the last one left. Mute 1 means sounding and 0 means silent: 1 announces the output
    // even when nothing switches, 0 only switches, and other values such as 2 or -1 change nothing
    // in either state.
    const MuteStep steps[] = {
        {"sync changes while sounding", OscillatorModule::kSyncPin, 1, announce, generate},
        {"mute off", OscillatorModule::kMutePin, 0, switched, silence},
        {"again while silent", OscillatorModule::kPitchPin, 0, {}, silence},
        {"mute 2 keeps silence", OscillatorModule::kMutePin, 2, {}, silence},
        {"mute on", OscillatorModule::kMutePin, 1, both, generate},
        {"mute 2 keeps generate", OscillatorModule::kMutePin, 2, {}, generate},
        {"mute -1 keeps generate", OscillatorModule::kMutePin, -1, {}, generate},
    };
    for (const MuteStep& step : steps) {
        SCOPED_TRACE(step.what);
        // Drops the requests of open and of earlier steps, so that the list compared below belongs
        // to this step alone.
        rig.host.clear();
        *static_cast<int16_t*>(rig.variables[OscillatorModule::kMutePin]) = step.mute;
        rig.pinStatus(step.pin);
        EXPECT_EQ(rig.host.requestNumbers(), step.requests);
        EXPECT_EQ(rig.processFunction(), step.after);
    }
}

TEST(OscillatorMute, ShapeChangeRebuildsEvenWithTheSameText) {
    OscillatorRig rig;
    rig.open();
    rig.setShape("");
    rig.process(0, 16);
    // The block has replaced -20 with the pitch it played. That makes the rebuild visible, because
    // a shape status puts -20 back although the text is the same.
    EXPECT_EQ(rig.oscillator().lastPitch(), 0.5f);
    rig.pinStatus(OscillatorModule::kShapePin);
    EXPECT_EQ(rig.oscillator().lastPitch(), -20.0f);
}

TEST(OscillatorSilence, CountsDownOneBlockSizeThenMakesTheSilentRequestOnEveryCall) {
    OscillatorRig rig;
    rig.host.setAnswer(kAudioRequestSilent, 0x10AD);
    rig.open(44100.0f, 1024);
    rig.setMute(0);
    const struct {
        // With a block size of 1024 and calls of 256 samples, the result is what remains of the
        // countdown: 768, 512, 256. The fourth call reaches zero, so it makes the silent request
        // and returns the host's answer, 0x10AD, as does each call after it.
        CorvaneWord result;
        bool requestsSilent;
    } calls[] = {{768, false}, {512, false}, {256, false}, {0x10AD, true}, {0x10AD, true}};
    for (const auto& call : calls) {
        rig.host.clear();
        EXPECT_EQ(rig.process(0, 256), call.result);
        EXPECT_EQ(rig.host.requestNumbers(), call.requestsSilent
                                                 ? std::vector<int32_t>{kAudioRequestSilent}
                                                 : std::vector<int32_t>{});
    }

    // A further status change while silent starts the countdown again.
    rig.setMute(0);
    rig.host.clear();
    // Three blocks use up 768 of the 1024 samples, so no request may come yet; the fourth block
    // completes the count.
    for (int block = 0; block < 3; ++block) {
        rig.process(0, 256);
    }
    EXPECT_EQ(rig.host.count(kAudioRequestSilent), 0u);
    rig.process(0, 256);
    EXPECT_EQ(rig.host.count(kAudioRequestSilent), 1u);
}

// Both process functions write samples offset to offset + count of the output
// and nothing else: generate the wave, silence zeros.
TEST(OscillatorProcess, WritesOnlyTheSamplesOfOffsetToOffsetPlusCount) {
    constexpr float kGuard = 1234.5f;  // no sample of the wave comes near it
    constexpr auto kEnd = static_cast<int32_t>(OscillatorRig::kBufferLength);
    // Mute 1 selects generate and mute 0 silence. The rows cover the middle of the buffer, a
    // single sample at its start, and a block that ends exactly at its last sample.
    const struct {
        int16_t mute;
        int32_t offset;
        int32_t count;
    } rows[] = {
        {1, 200, 100}, {1, 0, 1}, {1, 16, 32}, {1, kEnd - 64, 64},
        {0, 100, 50},  {0, 0, 1}, {0, 16, 32}, {0, kEnd - 64, 64},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "mute " << row.mute << ", samples " << row.offset
                                        << " to " << row.offset + row.count);
        OscillatorRig rig;
        rig.open();
        rig.process(0, 64);  // leaves the phase away from zero
        rig.setMute(row.mute);
        // The guard is filled in after the warm-up block, which has itself written to samples 0 to
        // 63.
        std::fill(rig.out.begin(), rig.out.end(), kGuard);
        rig.process(row.offset, row.count);
        for (int32_t n = 0; n < kEnd; ++n) {
            const float sample = rig.out[static_cast<std::size_t>(n)];
            // The range is half open: for offset 200 and count 100, samples 200 to 299 are written
            // and sample 300 must still hold the guard.
            if (n < row.offset || n >= row.offset + row.count) {
                ASSERT_EQ(sample, kGuard) << "sample " << n;
            } else if (row.mute == 0) {
                ASSERT_EQ(sample, 0.0f) << "sample " << n;
            } else {
                // This bound only shows that the guard was overwritten by a plausible sample; a
                // NaN would fail it too.
                ASSERT_LE(std::fabs(sample), 1.0f) << "sample " << n;
            }
        }
    }
}

TEST(OscillatorSilence, ThePhaseWaitsWhileSilent) {
    OscillatorRig rig;
    rig.open();
    // Staying within the first cycle keeps the phase from wrapping, which the final comparison
    // relies on.
    rig.process(0, 50);  // less than one cycle at 440 Hz
    const float phase = rig.oscillator().phase();
    rig.setMute(0);
    rig.process(0, 512);
    EXPECT_EQ(rig.oscillator().phase(), phase);
    rig.setMute(1);
    rig.process(0, 1);
    // A single step from a phase reset to zero would end below the phase reached after 50 steps,
    // so a larger value shows that the cycle resumed where it stopped.
    EXPECT_GT(rig.oscillator().phase(), phase);
}

}  // namespace
