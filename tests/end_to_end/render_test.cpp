// From the host's pins to the sound: pitch, wave text, mute and the block
// range, through the real module file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio_session.h"
#include "core/module_library.h"
#include "core/product_pins.h"
#include "support/signal.h"

namespace corvane::host {
namespace {

// The "Saw 1" preset: harmonic n at about 1/n of the fundamental.
constexpr const char* kSawText =
    "(-4.5,-3.35)(-4.19,-2.00)(-3.89,-1.33)(-3.59,-1.00)(-3.29,-0.80)(-3.0,-0.66)(-2.7,-0.57)"
    "(-2.4,-0.50)(-2.1,-0.44)(-1.8,-0.40)(-1.5,-0.36)(-1.2,-0.33)(-0.9,-0.30)(-0.6,-0.28)"
    "(-0.3,-0.26)(0.0,-0.25)(0.29,-0.23)(0.59,-0.22)(0.89,-0.21)(1.19,-0.20)(1.49,-0.19)"
    "(1.79,-0.18)(2.09,-0.17)(2.39,-0.16)(2.69,-0.16)(2.99,-0.15)(3.29,-0.14)(3.59,-0.14)"
    "(3.89,-0.13)(4.19,-0.13)(4.49,-0.12)";

// A test calls start first, which loads the module, creates a session on its entry points and
// looks up the pins; render then pulls sound from that session. The pins and the session are
// unusable before start has succeeded.
class EndToEnd : public ::testing::Test {
  protected:
    void start(float sampleRate, int32_t blockSize = 64) {
        std::string error;
        library = ModuleLibrary::open(CORVANE_MODULE_PATH, error);
        ASSERT_NE(library, nullptr) << error;
        AudioSettings settings;
        settings.sampleRate = sampleRate;
        settings.blockSize = blockSize;
        session = AudioSession::create(library->entryPoints(), settings, error);
        ASSERT_NE(session, nullptr) << error;
        pins = ProductPins::find(*session);
        ASSERT_EQ(pins.missing(kAllProductPins), "");
    }

    // Whole blocks of the session's size.
    std::vector<float> render(std::size_t samples) {
        std::vector<float> out;
        const float* output = session->signal(pins.output);
        const auto block = static_cast<std::size_t>(session->settings().blockSize);
        while (out.size() < samples) {
            // The last call is shortened to what is still missing. With blocks of 64, 44100
            // samples take 689 full calls (44096 samples) and one call of 4.
            const std::size_t count = std::min(block, samples - out.size());
            session->process(0, static_cast<int32_t>(count));
            out.insert(out.end(), output, output + count);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the session goes before the library whose entry
    // points it was created from. Keep this declaration order.
    std::unique_ptr<ModuleLibrary> library;
    std::unique_ptr<AudioSession> session;
    ProductPins pins;
};

// A step of 0.1 in pitch is one octave: 0.5 gives 440 Hz, 0.6 gives 880 Hz and 0.4 gives 220 Hz.
struct PitchCase {
    float sampleRate;  // Hz
    float pitch;       // signal value; 0.5 is the pin's default
    double hertz;
};

// GoogleTest finds this by argument-dependent lookup and prints the tone in its messages instead
// of the raw bytes of the struct.
void PrintTo(const PitchCase& tone, std::ostream* out) {
    *out << tone.hertz << " Hz at " << tone.sampleRate << " Hz";
}

class EndToEndPitch : public EndToEnd, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(EndToEndPitch, PlaysOneVoltPerOctaveAroundA440) {
    const PitchCase& tone = GetParam();
    start(tone.sampleRate);
    // The 0.5 case leaves the pin alone, so it also checks that the pin's default plays 440 Hz.
    if (tone.pitch != 0.5f) {
        session->setSignal(pins.pitch, tone.pitch);
    }
    const std::vector<float> second = render(static_cast<std::size_t>(tone.sampleRate));
    // Over exactly one second the number of rising crossings is the frequency in hertz. The
    // tolerance of one allows for a crossing that falls on either edge of the second.
    EXPECT_NEAR(static_cast<double>(measure::risingZeroCrossings(second)), tone.hertz, 1.0);
    // One second holds whole cycles, so a tone off by a single hertz would
    // all but vanish from this bin.
    EXPECT_GT(measure::goertzelMagnitude(second, tone.hertz, tone.sampleRate),
              0.95 * measure::peak(second));
}

INSTANTIATE_TEST_SUITE_P(Pitches, EndToEndPitch,
                         ::testing::Values(PitchCase{44100.0f, 0.5f, 440.0},
                                           PitchCase{48000.0f, 0.6f, 880.0},
                                           PitchCase{48000.0f, 0.4f, 220.0}));

TEST_F(EndToEnd, AShapeTextOnThePinAddsItsHarmonics) {
    constexpr float kRate = 48000.0f;
    start(kRate);
    // The pitch pin is not set in this test, so the fundamental sits at the default 440 Hz and
    // harmonic n at 440 * n.
    const auto harmonic = [&](const std::vector<float>& samples, int number) {
        return measure::goertzelMagnitude(samples, 440.0 * number, kRate);
    };
    const std::vector<float> sine = render(48000);
    EXPECT_LT(harmonic(sine, 2), 0.01 * harmonic(sine, 1));

    session->setText(pins.shape, kSawText);
    const std::vector<float> saw = render(48000);
    // The expected ratios come from the second numbers of the first three pairs in kSawText: 2.00
    // / 3.35 is about 0.597 and 1.33 / 3.35 about 0.397. Magnitudes carry no sign, so the minus
    // signs in the text drop out.
    EXPECT_NEAR(harmonic(saw, 2) / harmonic(saw, 1), 2.00 / 3.35, 0.02);
    EXPECT_NEAR(harmonic(saw, 3) / harmonic(saw, 1), 1.33 / 3.35, 0.02);

    // An empty text plays the default wave again.
    session->setText(pins.shape, "");
    const std::vector<float> again = render(48000);
    EXPECT_LT(harmonic(again, 2), 0.01 * harmonic(again, 1));
}

TEST_F(EndToEnd, MuteZeroWritesZerosAndReportsSilenceAfterOneHostBlock) {
    constexpr int32_t kHostBlock = 256;
    constexpr int32_t kCall = 64;  // four calls make one host block
    start(48000.0f, kHostBlock);
    // Sound before muting shows that the zeros checked below come from the mute pin and not from a
    // session that was silent anyway.
    EXPECT_GT(measure::peak(render(kHostBlock)), 0.1);

    session->setChoice(pins.mute, 0);
    const float* output = session->signal(pins.output);
    for (int call = 1; call <= 5; ++call) {
        session->process(0, kCall);
        EXPECT_EQ(measure::peak(output, kCall), 0.0) << "call " << call;
        // Calls 1 to 3 cover at most 192 muted samples and expect no request. Call 4 completes 256
        // and expects one, and call 5 expects a second, so the request repeats with the calls
        // while the mute lasts.
        const std::size_t expected = call < 4 ? 0 : static_cast<std::size_t>(call - 3);
        EXPECT_EQ(session->requests().count(kAudioRequestSilent), expected) << "call " << call;
    }

    session->setChoice(pins.mute, 1);
    EXPECT_GT(measure::peak(render(kHostBlock)), 0.1);
}

}  // namespace
}  // namespace corvane::host
