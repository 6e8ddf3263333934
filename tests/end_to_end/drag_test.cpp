// From the player's hand to the sound: a drag over the panel's bars, through
// the host's shared pin, changes what the audio object plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/patch_fixture.h"
#include "support/signal.h"
#include "wave/wave_text.h"

namespace corvane::host {
namespace {

// Mouse events go into the patch's editor, and the tests read the outcome twice: as the patch's
// shape text and as harmonics measured in rendered audio. One second at 440 Hz holds 440 whole
// cycles, which keeps the harmonics apart in the measurement.
constexpr float kRate = 48000.0f;  // Hz
constexpr double kPitchHz = 440.0;

class EndToEndDrag : public corvane::testing::PatchTest {
  protected:
    // The rate must be in settings before the base SetUp runs, because renderSecond and harmonic
    // both count on kRate.
    void SetUp() override {
        settings.sampleRate = kRate;
        PatchTest::SetUp();
    }

    std::vector<float> renderSecond() {
        AudioSession& audio = patch->audio();
        const float* output = audio.signal(patch->pins().output);
        std::vector<float> samples;
        const int32_t block = audio.settings().blockSize;
        // The loop stops at the first block that reaches 48000 samples; the resize below cuts off
        // what that block has beyond them.
        while (samples.size() < static_cast<std::size_t>(kRate)) {
            audio.process(0, block);
            samples.insert(samples.end(), output, output + block);
        }
        samples.resize(static_cast<std::size_t>(kRate));
        return samples;
    }

    static double harmonic(const std::vector<float>& samples, int number) {
        return measure::goertzelMagnitude(samples, kPitchHz * number, kRate);
    }

};

TEST_F(EndToEndDrag, RaisingTheSecondBarAddsTheSecondHarmonic) {
    constexpr int32_t kColumn = 13;  // bar 1 after the first paint
    constexpr int32_t kTopRow = 20;  // level 20: y = 3, above the fundamental's 2.5
    const std::vector<float> before = renderSecond();
    EXPECT_LT(harmonic(before, 2), 0.01 * harmonic(before, 1));

    EditorSession& editor = patch->editor();
    editor.paint();
    editor.mouseDown(kColumn, 50);
    // The pointer climbs one row at a time, 49 down to 20, since smaller rows are higher on the
    // panel.
    for (int32_t row = 49; row >= kTopRow; --row) {
        editor.mouseMove(kColumn, row);
    }
    editor.mouseUp(kColumn, kTopRow);

    HarmonicLevels expected{};
    parseWaveText(expected, defaultWaveText);
    expected[1].level = static_cast<float>(kTopRow);
    EXPECT_EQ(patch->shapeText(), formatWaveText(expected));

    const std::vector<float> after = renderSecond();
    // Dividing by the fundamental cancels the overall volume: 3.0 / 2.5 is 1.2, so 1.18 to 1.22
    // passes.
    EXPECT_NEAR(harmonic(after, 2) / harmonic(after, 1), 3.0 / 2.5, 0.02);
    EXPECT_LT(harmonic(after, 3), 0.01 * harmonic(after, 1));
}

TEST_F(EndToEndDrag, AReleaseWithoutAPressChangesNothing) {
    const std::string before = patch->shapeText();
    patch->editor().mouseMove(13, 20);
    patch->editor().mouseUp(13, 20);
    EXPECT_EQ(patch->shapeText(), before);
    const std::vector<float> samples = renderSecond();
    EXPECT_LT(harmonic(samples, 2), 0.01 * harmonic(samples, 1));
}

}  // namespace
}  // namespace corvane::host
