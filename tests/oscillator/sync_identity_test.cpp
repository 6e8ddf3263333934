// generate under the inputs that players give it gives every bit that the
// literal per-sample loop gives: another oscillator's wave into Sync, a Sync
// held below 0, pitches that cross a table boundary from block to block, and
// many objects played block by block side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/menus/preset_waves.h"
#include "reference/literal_reference.h"
#include "support/float_bits.h"
#include "support/oscillator_rig.h"

namespace {

using corvane::OscillatorModule;
using corvane::literal::LiteralOscillator;
using corvane::testing::bitsOf;
using corvane::testing::OscillatorRig;

constexpr double kTwoPi = 6.283185307179586;
constexpr float kRate = 44100.0f;

// Sync sample n, and the pitch of block b.
using SyncSignal = std::function<float(int64_t n)>;
using PitchCourse = std::function<float(int32_t block)>;

SyncSignal square(double hertz) {
    return [hertz](int64_t n) {
        return std::sin(kTwoPi * hertz * static_cast<double>(n) / kRate) >= 0.0 ? 1.0f : -1.0f;
    };
}
SyncSignal sine(double hertz) {
    return [hertz](int64_t n) {
        return static_cast<float>(std::sin(kTwoPi * hertz * static_cast<double>(n) / kRate));
    };
}
SyncSignal held(float value) {
    return [value](int64_t) { return value; };
}
PitchCourse steady(float pitch) {
    return [pitch](int32_t) { return pitch; };
}

// An oscillator and its literal twin, played block after block from the
// same inputs; every output bit and the carried state compared.
class Voice {
  public:
    Voice(const std::string& text, SyncSignal sync, PitchCourse pitch)
        : text_(text), sync_(std::move(sync)), pitch_(std::move(pitch)) {
        rig_.open(kRate);
        rig_.setShape(text_);
        corvane::HarmonicAmplitudes initial{};
        initial[0] = 1.0f;
        corvane::literal::buildInitialTables(literal_, initial);
        literal_.inverseSampleRate = rig_.oscillator().inverseSampleRate();
        corvane::literal::buildTables(literal_, text_.c_str());
        expected_.assign(OscillatorRig::kBufferLength, 0.0f);
    }

    // One block of count samples at the offset into the pins' buffers.
    void playBlock(int32_t offset, int32_t count) {
        rig_.pitch[static_cast<std::size_t>(offset)] = pitch_(block_);
        for (int32_t n = 0; n < count; ++n) {
            rig_.sync[static_cast<std::size_t>(offset + n)] = sync_(played_ + n);
        }
        rig_.process(offset, count);
        corvane::literal::generate(literal_, rig_.pitch.data(), rig_.sync.data(), expected_.data(),
                                   offset, count);
        SCOPED_TRACE(testing::Message() << "block " << block_ << " of " << count << " at " << offset
                                        << ", pitch " << pitch_(block_));
        for (int32_t n = offset; n < offset + count; ++n) {
            const auto at = static_cast<std::size_t>(n);
            ASSERT_EQ(bitsOf(rig_.out[at]), bitsOf(expected_[at])) << "sample " << n - offset;
        }
        const OscillatorModule& module = rig_.module();
        ASSERT_EQ(bitsOf(module.oscillator().phase()), bitsOf(literal_.phase));
        ASSERT_EQ(bitsOf(module.oscillator().previousSync()), bitsOf(literal_.previousSync));
        ASSERT_EQ(module.oscillator().tableIndex(), literal_.tableIndex);
        played_ += count;
        ++block_;
    }

  private:
    OscillatorRig rig_;
    LiteralOscillator literal_;
    std::string text_;
    SyncSignal sync_;
    PitchCourse pitch_;
    std::vector<float> expected_;
    int64_t played_ = 0;
    int32_t block_ = 0;
};

std::string richWave() {
    return corvane::presetWaveText(corvane::presetWaves[1]);
}

// Blocks of the usual sizes and of sizes that leave a tail, at moving offsets.
void playBlocks(Voice& voice, int32_t blocks) {
    const int32_t sizes[] = {64, 256, 61, 64, 7, 128, 63, 4};
    for (int32_t block = 0; block < blocks; ++block) {
        const int32_t count = sizes[block % 8];
        const int32_t offset = (block * 37) % 1024;
        voice.playBlock(offset, count);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

struct SyncCase {
    const char* label;
    SyncSignal sync;
    std::vector<float> pitches;
};

TEST(PerformanceSyncIdentity, SyncWavesAndAHeldNegativeSyncMatchTheLiteralLoop) {
    const std::vector<float> sweep = {0.5f, 0.7f, 0.9f};
    const SyncCase cases[] = {
        {"held at -1", held(-1.0f), {0.1f, 0.5f, 0.9f}},
        {"held at -0.25", held(-0.25f), {0.0f, 0.62f}},
        {"square 110 Hz", square(110.0), sweep},
        {"square 440 Hz", square(440.0), sweep},
        {"square 1760 Hz", square(1760.0), sweep},
        {"square 11025 Hz, an edge every fourth sample", square(11025.0), {0.3f, 0.9f}},
        {"sine 110 Hz", sine(110.0), sweep},
        {"sine 440 Hz", sine(440.0), sweep},
        {"sine 1760 Hz", sine(1760.0), sweep},
    };
    for (const SyncCase& syncCase : cases) {
        for (float pitch : syncCase.pitches) {
            SCOPED_TRACE(testing::Message() << syncCase.label << ", pitch " << pitch);
            Voice voice(richWave(), syncCase.sync, steady(pitch));
            playBlocks(voice, 120);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// A sync that goes quiet and starts again: blocks with samples below 0,
// then blocks of 0 and above only, in turn.
TEST(PerformanceSyncIdentity, ASyncThatStopsAndStartsMatchesTheLiteralLoop) {
    const SyncSignal bursts = [](int64_t n) {
        return (n / 700) % 2 == 0 ? square(1760.0)(n) : 0.0f;
    };
    for (float pitch : {0.1f, 0.5f, 0.9f}) {
        SCOPED_TRACE(testing::Message() << "pitch " << pitch);
        Voice voice(richWave(), bursts, steady(pitch));
        playBlocks(voice, 160);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Blocks of 64 whose rising edge falls on their first or their last sample,
// or on both, after blocks with and without samples below 0.
TEST(PerformanceSyncIdentity, EdgesOnTheFirstAndLastSampleOfABlock) {
    constexpr int64_t kBlock = 64;
    struct EdgeCase {
        const char* label;
        SyncSignal sync;
    };
    const EdgeCase cases[] = {
        // Below 0 through each block; the next block's first sample rises.
        {"first", [](int64_t n) { return n % kBlock == 0 ? 0.5f : -0.5f; }},
        // Below 0 up to the last sample, which rises.
        {"last", [](int64_t n) { return n % kBlock == kBlock - 1 ? 0.0f : -0.1f; }},
        // The last sample falls and the next block's first one rises.
        {"across",
         [](int64_t n) {
             return n % kBlock == kBlock - 1 ? -1.0f : n % kBlock == 0 ? 1.0f : 0.25f;
         }},
        // Every fourth block only.
        {"now and then",
         [](int64_t n) { return n % (4 * kBlock) == 4 * kBlock - 1 ? -1.0f : 0.0f; }},
    };
    for (const EdgeCase& edgeCase : cases) {
        for (float pitch : {0.1f, 0.5f, 0.9f}) {
            SCOPED_TRACE(testing::Message() << edgeCase.label << ", pitch " << pitch);
            Voice voice(richWave(), edgeCase.sync, steady(pitch));
            for (int32_t block = 0; block < 80; ++block) {
                voice.playBlock((block * 64) % 1024, static_cast<int32_t>(kBlock));
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

// Pitches that cross the boundaries between tables from block to block.
TEST(PerformanceSyncIdentity, PitchesAcrossTableBoundariesMatchTheLiteralLoop) {
    struct PitchCase {
        const char* label;
        PitchCourse pitch;
    };
    const PitchCase cases[] = {
        {"vibrato 0.6 +- 0.01 at 5 Hz",
         [](int32_t block) {
             return static_cast<float>(0.6 + 0.01 * std::sin(kTwoPi * 5.0 * block * 64.0 / kRate));
         }},
        {"either side of 0.6 in turn", [](int32_t block) { return block % 2 ? 0.605f : 0.595f; }},
        {"0.5 and just below", [](int32_t block) { return block % 2 ? 0.5f : 0.49999997f; }},
        {"sweep 0 to 0.9",
         [](int32_t block) { return 0.9f * static_cast<float>(block % 64) / 63; }},
    };
    for (const PitchCase& pitchCase : cases) {
        SCOPED_TRACE(pitchCase.label);
        Voice plain(richWave(), held(0.0f), pitchCase.pitch);
        playBlocks(plain, 200);
        Voice synced(richWave(), square(440.0), pitchCase.pitch);
        playBlocks(synced, 200);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Objects with their own waves, pitches and sync, each block of every
// object before the next block of any.
TEST(PerformanceSyncIdentity, ManyObjectsPlayedSideBySideMatchTheLiteralLoop) {
    constexpr int32_t kObjects = 16;  // as many as the fake host routes at once
    std::vector<std::unique_ptr<Voice>> voices;
    for (int32_t v = 0; v < kObjects; ++v) {
        const corvane::PresetWave& wave =
            corvane::presetWaves[static_cast<std::size_t>(v) % corvane::kPresetCount];
        const float pitch = 0.05f + 0.9f * static_cast<float>((v * 7) % kObjects) / kObjects;
        const SyncSignal sync = v % 3 == 0   ? held(0.0f)
                                : v % 3 == 1 ? square(110.0 * (1 + v % 4))
                                             : sine(97.0 * (1 + v % 5));
        voices.push_back(
            std::make_unique<Voice>(corvane::presetWaveText(wave), sync, steady(pitch)));
    }
    for (int32_t block = 0; block < 100; ++block) {
        for (int32_t v = 0; v < kObjects; ++v) {
            SCOPED_TRACE(testing::Message() << "object " << v);
            voices[static_cast<std::size_t>(v)]->playBlock((block * 64) % 1024, 64);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

}  // namespace
