// The plug-in in a lilv host of ours: pitch, voices, presets and state
// against the module played by corvane-host render, and the bad inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/allocation_counter.h"
#include "core/module_library.h"
#include "core/panel_menus.h"
#include "core/patch.h"
#include "core/scratch_directory.h"
#include "host/lv2/dsp/lilv_rig.h"
#include "support/signal.h"

namespace corvane::testing {
namespace {

using lv2::Port;

constexpr double kRate = LilvRig::kSampleRate;
constexpr uint32_t kSecond = static_cast<uint32_t>(kRate);
// A drawn wave of 31 pairs with harmonics 1 and 3 only.
const std::string kDrawnWave = [] {
    // Three pairs are written out and the loop adds 28 empty ones, which makes 31. Later tests
    // compare this text literally with what the plug-in reports.
    std::string text = "(-4.5,2.5)(-4.2,0.0)(-3.9,-2.5)";
    for (int pair = 3; pair < 31; ++pair) {
        text += "(0,0.0)";
    }
    return text;
}();

// Equal temperament around note 69 at 440 Hz: note 57 gives 220 Hz and note 81 gives 880 Hz.
double noteHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// The frequency from the first and the last rising zero crossing, each
// placed between its two samples.
double measuredHz(const std::vector<float>& samples, double sampleRate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Strictly below zero on one side and zero or above on the other, so a sample of exactly
        // zero is counted once.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            // A straight line between the two samples: for -0.25 and 0.75 the fraction is -0.25 /
            // -1.0 = 0.25, a quarter of a sample after the first. Without it the crossings would
            // be off by up to a sample.
            const double at = static_cast<double>(i - 1) +
                              samples[i - 1] / static_cast<double>(samples[i - 1] - samples[i]);
            first = first < 0.0 ? at : first;
            last = at;
            ++crossings;
        }
    }
    // The crossings enclose one period fewer than their number: 441 of them span 440 periods.
    // Fewer than two give 0.0, which cents() turns into minus infinity, so silence fails the pitch
    // test.
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

// A hundred cents make a semitone. One cent at 440 Hz is about 0.25 Hz.
double cents(double measured, double expected) {
    return 1200.0 * std::log2(measured / expected);
}

// Compares the bytes rather than the values, so 0.0 and -0.0 differ. The sizes are compared first,
// which keeps memcmp inside both buffers.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Puts a note on the scale of render's --pitch, where 120 semitones span 0 to 1: note 69 gives
// 0.5, note 45 gives 0.3. Seventeen significant digits carry a double through text unchanged,
// which the bit-for-bit comparisons need.
std::string pitchOption(int note) {
    char text[64];
    std::snprintf(text, sizeof text, "--pitch %.17g", 0.5 + (note - 69) / 120.0);
    return text;
}

class InstrumentTest : public ::testing::Test {
  protected:
    // One plug-in world serves the whole suite. The rigs refer to it and are local to their tests,
    // so they are gone before it is reset.
    static void SetUpTestSuite() { world_ = std::make_unique<PluginWorld>(); }
    static void TearDownTestSuite() { world_.reset(); }

    // An instance with one voice and no attack: the module's own output.
    std::unique_ptr<LilvRig> plainRig(double sampleRate = kRate) {
        auto rig = std::make_unique<LilvRig>(*world_, WorkerThread::afterRun, sampleRate);
        // EXPECT rather than ASSERT, since googletest's fatal assertions work only in functions
        // that return void.
        EXPECT_TRUE(rig->ready());
        rig->setControl(lv2::kVoicesPort, 1.0f);
        rig->setControl(lv2::kAttackPort, 0.0f);
        return rig;
    }

    static std::unique_ptr<PluginWorld> world_;
};

std::unique_ptr<PluginWorld> InstrumentTest::world_;

TEST_F(InstrumentTest, ANotePlaysItsPitchWithinACent) {
    struct Case {
        int note;
        float cvVolts;
        int bend;  // 14-bit, 8192 at rest
        float bendRange;
        double expectedNote;
        double sampleRate;
    };
    // The CV adds 12 semitones a volt: 57 at 1 V sounds as 69, and 69 at -0.5 V as 63. The bend
    // counts from 8192 in steps of range / 8192, so the top value 16383 falls one step short of
    // the full range: 60 + 12 * 8191 / 8192. A bend of 0 reaches the full range down, 60 - 7 = 53.
    // The last two cases repeat the plain note at other sample rates.
    const Case cases[] = {
        {33, 0.0f, 8192, 2.0f, 33.0, kRate},   {69, 0.0f, 8192, 2.0f, 69.0, kRate},
        {96, 0.0f, 8192, 2.0f, 96.0, kRate},   {57, 1.0f, 8192, 2.0f, 69.0, kRate},
        {69, -0.5f, 8192, 2.0f, 63.0, kRate},  {60, 0.0f, 16383, 12.0f, 72.0 - 12.0 / 8192, kRate},
        {60, 0.0f, 0, 7.0f, 53.0, kRate},      {81, 0.0f, 8192, 2.0f, 81.0, 44100.0},
        {45, 0.0f, 8192, 2.0f, 45.0, 96000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("note " + std::to_string(c.note) + ", " + std::to_string(c.cvVolts) +
                     " V, bend " + std::to_string(c.bend) + " of range " +
                     std::to_string(c.bendRange) + " at " + std::to_string(c.sampleRate) + " Hz");
        auto rig = plainRig(c.sampleRate);
        rig->setControl(lv2::kBendRangePort, c.bendRange);
        std::fill_n(rig->connectCv(lv2::kPitchPort).begin(), LilvRig::kMostFrames, c.cvVolts);
        // MIDI sends the low seven bits of the bend first: 8192 goes out as 0x00, 0x40. It is sent
        // ahead of the note, so the note starts already bent.
        rig->midi({0xE0, static_cast<uint8_t>(c.bend & 0x7F), static_cast<uint8_t>(c.bend >> 7)});
        rig->noteOn(c.note);
        // As many frames as the sample rate, hence one second in each case.
        const std::vector<float> out = rig->play(static_cast<uint32_t>(c.sampleRate));
        EXPECT_LT(std::fabs(cents(measuredHz(out, c.sampleRate), noteHz(c.expectedNote))), 1.0);
    }
}

// How loud each of the notes sounds in the second half of a stretch.
std::vector<double> levels(const std::vector<float>& out, const std::vector<int>& notes) {
    // The first half is dropped so that what happens as notes start, end or change voices does not
    // count. The measurement assumes a rig running at kRate.
    const std::vector<float> tail(out.begin() + static_cast<std::ptrdiff_t>(out.size() / 2),
                                  out.end());
    std::vector<double> found;
    for (const int note : notes) {
        found.push_back(measure::goertzelMagnitude(tail, noteHz(note), kRate));
    }
    return found;
}

TEST_F(InstrumentTest, VoicesTakeFreeOnesThenTheOldestAndReleaseAfterANoteOff) {
    // The two limits lie a factor of ten apart, so a note that is neither clearly there nor
    // clearly gone fails either check.
    constexpr double kSounds = 0.1;  // the default wave's fundamental is 0.25
    constexpr double kSilent = 0.01;
    const uint32_t stretch = kSecond / 4;
    {
        SCOPED_TRACE("three voices: three notes, then one let go");
        auto rig = plainRig();
        rig->setControl(lv2::kVoicesPort, 3.0f);
        rig->noteOn(60);
        rig->noteOn(64);
        rig->noteOn(67);
        for (const double level : levels(rig->play(stretch), {60, 64, 67})) {
            EXPECT_GT(level, kSounds);
        }
        rig->noteOff(64);
        const std::vector<double> after = levels(rig->play(stretch), {60, 64, 67});
        EXPECT_GT(after[0], kSounds);
        EXPECT_LT(after[1], kSilent);
        EXPECT_GT(after[2], kSounds);
        SCOPED_TRACE("a fourth note takes the voice let go, not the oldest");
        rig->noteOn(71);
        // Note 60 is the oldest and is measured again: had the new note taken its voice, its level
        // would be near zero.
        const std::vector<double> fourth = levels(rig->play(stretch), {60, 67, 71});
        for (const double level : fourth) {
            EXPECT_GT(level, kSounds);
        }
    }
    {
        SCOPED_TRACE("two voices: the third note takes the oldest");
        auto rig = plainRig();
        rig->setControl(lv2::kVoicesPort, 2.0f);
        rig->noteOn(60);
        rig->noteOn(64, 100, 10);
        rig->noteOn(67, 100, 20);
        const std::vector<double> found = levels(rig->play(stretch), {60, 64, 67});
        EXPECT_LT(found[0], kSilent);
        EXPECT_GT(found[1], kSounds);
        EXPECT_GT(found[2], kSounds);
        // The note taken away stays away when the others end.
        rig->noteOff(64);
        rig->noteOff(67);
        rig->play(stretch);
        // Exactly zero, not just quiet: a voice still running at a low level would fail here.
        EXPECT_EQ(measure::peak(rig->play(256)), 0.0);
    }
    {
        SCOPED_TRACE("one voice: the last note, then the one still held");
        auto rig = plainRig();
        // Note 60 stays held while 64 takes the only voice. It comes back without a new note-on,
        // so the plug-in has to remember held notes that have no voice.
        rig->noteOn(60);
        rig->noteOn(64);
        std::vector<double> found = levels(rig->play(stretch), {60, 64});
        EXPECT_LT(found[0], kSilent);
        EXPECT_GT(found[1], kSounds);
        rig->noteOff(64);
        found = levels(rig->play(stretch), {60, 64});
        EXPECT_GT(found[0], kSounds);
        EXPECT_LT(found[1], kSilent);
    }
    {
        SCOPED_TRACE("the release: falling for its time, then silence");
        auto rig = plainRig();
        // The release is as long as the stretch played after the note-off, so the block after it
        // must be silent.
        rig->setControl(lv2::kReleasePort, 100.0f);
        rig->noteOn(69);
        const double held = measure::peak(rig->play(stretch));
        rig->noteOff(69);
        const std::vector<float> release = rig->play(kSecond / 10);  // 100 ms
        const std::size_t tenth = release.size() / 10;
        const double early = measure::peak(release.data(), tenth);
        // The ninth tenth, from 80 to 90 ms. A fall in a straight line would have 0.2 of the held
        // level left at its start, under the limit of 0.25. The check against zero below shows
        // that the release has not ended early.
        const double late = measure::peak(release.data() + 8 * tenth, tenth);
        EXPECT_NEAR(early, held, 0.15 * held);
        EXPECT_LT(late, 0.25 * held);
        EXPECT_GT(late, 0.0);
        EXPECT_EQ(measure::peak(rig->play(256)), 0.0);
    }
}

TEST_F(InstrumentTest, MuteSilencesTheVoicesAndTheyPlayOnOnceLetGo) {
    auto rig = plainRig();
    rig->setControl(lv2::kVoicesPort, 2.0f);
    rig->noteOn(60);
    rig->noteOn(67);
    EXPECT_GT(measure::peak(rig->play(2048)), 0.1);
    rig->setControl(lv2::kMutePort, 1.0f);
    // The mute must give exact silence. No note-on follows it, so the sound after the mute is
    // lifted can only come from the voices that were held.
    EXPECT_EQ(measure::peak(rig->play(2048)), 0.0);
    rig->setControl(lv2::kMutePort, 0.0f);
    EXPECT_GT(measure::peak(rig->play(2048)), 0.1);
}

// A sine note restarted by a square is no sine: it gains the note's
// harmonics, and keeps the note's period whatever the module's own pitch.
TEST_F(InstrumentTest, HardSyncAndTheSyncInputRestartTheWave) {
    constexpr int kNote = 57;  // 220 Hz
    const double note = noteHz(kNote);
    struct Case {
        const char* what;
        bool hardSync;
        float sweepOctaves;
        int modWheel;     // -1 for none
        double squareHz;  // a CV square into Sync; 0 for none
        double periodHz;  // the repeating period of the output
        bool harmonics;   // a second harmonic of periodHz sounds
    };
    // The first case leaves the sweep at half an octave with hard sync off, which shows that the
    // sweep alone changes nothing. In the last case the output repeats with the square at 100 Hz,
    // although the note is 220 Hz.
    const Case cases[] = {
        {"neither", false, 0.5f, -1, 0.0, note, false},
        {"hard sync, half an octave above", true, 0.5f, -1, 0.0, note, true},
        {"hard sync, the mod wheel at 0.6 octaves", true, 0.0f, 38, 0.0, note, true},
        {"a 100 Hz square on the Sync input", false, 0.0f, -1, 100.0, 100.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = plainRig();
        rig->setControl(lv2::kHardSyncPort, c.hardSync ? 1.0f : 0.0f);
        rig->setControl(lv2::kSyncSweepPort, c.sweepOctaves);
        if (c.modWheel >= 0) {
            rig->midi({0xB0, 1, static_cast<uint8_t>(c.modWheel)});
        }
        // The Sync input is connected just for the case that drives it. The pointer leads into the
        // rig's own buffer, which the loop below refills.
        std::vector<float>* square = c.squareHz > 0.0 ? &rig->connectCv(lv2::kSyncPort) : nullptr;
        rig->noteOn(kNote);
        std::vector<float> out;
        // The square is written block by block, ahead of the run that reads it. Counting from
        // `done` carries its phase across the block borders.
        for (uint32_t done = 0; done < kSecond; done += 480) {
            if (square != nullptr) {
                for (uint32_t i = 0; i < 480; ++i) {
                    // The fraction of `cycles` is the place within the square's period: the first
                    // half is +5 V, the second -5 V, so it rises once a period.
                    const double cycles = (done + i) * c.squareHz / kRate;
                    (*square)[i] = cycles - std::floor(cycles) < 0.5 ? 5.0f : -5.0f;
                }
            }
            const std::vector<float> part = rig->run(480);
            out.insert(out.end(), part.begin(), part.end());
        }
        EXPECT_GT(measure::goertzelMagnitude(out, c.periodHz, kRate), 0.01);
        // The default wave is a sine, so sound at twice the period's frequency comes from
        // restarting it in mid-cycle.
        const double second = measure::goertzelMagnitude(out, 2.0 * c.periodHz, kRate);
        if (c.harmonics) {
            EXPECT_GT(second, 0.01);
        } else {
            EXPECT_LT(second, 0.001);
        }
        // Between the period's harmonics there is nothing.
        EXPECT_LT(measure::goertzelMagnitude(out, 1.5 * c.periodHz, kRate), 0.005);
    }
}

TEST_F(InstrumentTest, EachPresetPlaysAsTheModuleRendersIt) {
    const std::map<std::string, const LilvNode*> presets = world_->presets();
    // Pinned, so that a preset missing from the bundle fails here instead of shortening the loop.
    // Adding a preset means changing this number.
    ASSERT_EQ(presets.size(), 19u);
    const uint32_t length = kSecond / 10;
    for (const auto& [name, preset] : presets) {
        SCOPED_TRACE(name);
        auto rig = plainRig();
        rig->loadPreset(preset);
        // The render below is given no pitch, so this note has to be the one that matches render's
        // default.
        rig->noteOn(69);
        const std::vector<float> out = rig->play(length);
        // The preset names contain spaces, as in "Saw 1", hence the quotes around the name.
        EXPECT_TRUE(sameBits(out, hostRender("--preset '" + name + "' --seconds 0.1")));
        EXPECT_EQ(rig->takeNotifiedWaves().size(), 1u) << "the UI hears of the preset";
    }
}

TEST_F(InstrumentTest, OneVoiceWithoutAttackIsTheModuleBitForBit) {
    // On render's scale these are 0.3, 0.5 and 0.675, so the comparison covers both sides of the
    // middle.
    for (const int note : {45, 69, 90}) {
        SCOPED_TRACE("note " + std::to_string(note));
        auto rig = plainRig();
        rig->setWave(kDrawnWave);
        // The wave is set and a short block run before the note starts, so that the note plays the
        // new wave from its first sample.
        rig->run(64);
        rig->noteOn(note);
        // Blocks of another length than render's, to show they do not matter.
        const std::vector<float> out = rig->play(kSecond / 2, 300);
        // The quotes keep the shell from reading the wave's parentheses as its own syntax.
        EXPECT_TRUE(sameBits(out, hostRender("--wave '" + kDrawnWave + "' " + pitchOption(note) +
                                             " --seconds 0.5")));
    }
}

TEST_F(InstrumentTest, AStateSavedAfterANewWavePlaysTheSameInANewInstance) {
    auto first = plainRig();
    first->setWave(kDrawnWave);
    first->run(64);
    // Saved before the note starts. The state belongs to the test, which frees it once the second
    // instance has restored it.
    LilvState* state = first->saveState();
    ASSERT_NE(state, nullptr);
    first->noteOn(57);
    const std::vector<float> played = first->play(kSecond / 4);

    auto second = plainRig();
    second->restore(state);
    lilv_state_free(state);
    second->run(64);
    // The restored wave is reported without being asked for; the getWave() further down checks
    // that a request gets the same single answer.
    EXPECT_EQ(second->takeNotifiedWaves(), std::vector<std::string>{kDrawnWave});
    second->noteOn(57);
    // Compared with what the first instance played after saving, not with a render, so the state
    // alone must carry the sound over.
    EXPECT_TRUE(sameBits(second->play(kSecond / 4), played));
    second->getWave();
    second->run(64);
    EXPECT_EQ(second->takeNotifiedWaves(), std::vector<std::string>{kDrawnWave});
    EXPECT_EQ(first->runAllocations() + second->runAllocations(), 0);
}

// Two instances, and an editor made from the bundle's module file as the UI
// makes it, in one process: each plays its own wave, and the instances play
// on once the editor's copy of the module is gone.
TEST_F(InstrumentTest, TwoInstancesAndAnEditorFromTheSameFileShareTheProcess) {
    auto saw = plainRig();
    auto sine = plainRig();
    {
        std::string error;
        // The order of these locals matters: the patch is made from the library's entry points, so
        // the library is declared first and destroyed last.
        const auto library = host::ModuleLibrary::open(
            CORVANE_LV2_BUNDLE "/" + std::string(lv2::kModuleFile), error);
        ASSERT_NE(library, nullptr) << error;
        const host::ScratchDirectory scratch("lv2-editor");  // for the panel's files
        const auto patch =
            host::Patch::create(library->entryPoints(), host::AudioSettings(), error);
        ASSERT_NE(patch, nullptr) << error;
        ASSERT_TRUE(host::loadPreset(patch->editor(), "Saw 1", error)) << error;
        // The wave crosses over as text, so the saw instance keeps nothing that belongs to the
        // editor.
        saw->setWave(patch->shapeText());
        // Closed while the library is still open. The end of the block then drops the library,
        // before either instance plays a note.
        patch->close();
    }
    saw->noteOn(69);
    sine->noteOn(69);
    for (int round = 0; round < 2; ++round) {
        std::vector<float> a;
        std::vector<float> b;
        // The instances take turns block by block, so any state they shared would show up as one
        // wave leaking into the other.
        for (int block = 0; block < 40; ++block) {
            const std::vector<float> x = saw->run(256);
            const std::vector<float> y = sine->run(256);
            a.insert(a.end(), x.begin(), x.end());
            b.insert(b.end(), y.begin(), y.end());
        }
        // The second harmonic tells the two apart: a saw has a strong one at 880 Hz, a sine has
        // none. The sine's 440 Hz is checked as well, because silence would pass the check for a
        // missing harmonic.
        const double second = 2 * 440.0;
        EXPECT_GT(measure::goertzelMagnitude(a, second, kRate), 0.05);
        EXPECT_LT(measure::goertzelMagnitude(b, second, kRate), 0.001);
        EXPECT_GT(measure::goertzelMagnitude(b, 440.0, kRate), 0.05);
    }
}

// The UI's texts as fast as they come, with the worker on a thread of its
// own: run's thread allocates nothing, and the last text is the one that plays.
TEST_F(InstrumentTest, WavesAsFastAsTheyComeCostRunNoAllocation) {
    // Built directly rather than through plainRig(), which uses the other worker mode.
    LilvRig rig(*world_, WorkerThread::ownThread);
    ASSERT_TRUE(rig.ready());
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) {
        std::string text;
        for (int pair = 0; pair < 31; ++pair) {
            // The digits run from -5 to 4. For i = 0 the pairs begin -5, 2, -1, and the first pair
            // equals i - 5, so the eight texts all differ.
            text += "(0," + std::to_string((pair * 7 + i) % 10 - 5) + ".0)";
        }
        texts.push_back(text);
    }
    constexpr int kBlocks = 3000;
    // Starts at -1, so the check for zero cannot pass unless the thread has got as far as
    // counting.
    int64_t allocations = -1;
    rig.noteOn(69);
    std::thread audio([&] {
        // Has to be called on the audio thread itself, as it marks the thread that calls it.
        host::countThisThread();
        // Frees are added to the allocations, since releasing memory on the audio thread is as
        // unwelcome as taking it. The difference leaves out whatever came before the loop.
        const int64_t before = host::countedAllocations() + host::countedDeallocations();
        for (int block = 0; block < kBlocks; ++block) {
            // Inside the counted stretch, so sending the text must not allocate either; the texts
            // were built beforehand for that reason.
            rig.setWave(texts[static_cast<std::size_t>(block) % texts.size()]);
            // runBlock() rather than run(), which returns its samples in a new vector and would be
            // counted.
            rig.runBlock(64);
        }
        allocations = host::countedAllocations() + host::countedDeallocations() - before;
    });
    audio.join();
    EXPECT_EQ(allocations, 0);
    // A text the worker had no room for goes at the next block.
    rig.waitForWorker();
    // The worker is waited for on both sides of this block: first so that it has room for the last
    // text, then so that it has finished with it.
    rig.runBlock(64);
    rig.waitForWorker();
    rig.getWave();
    rig.run(64);
    const std::vector<std::string> waves = rig.takeNotifiedWaves();
    ASSERT_FALSE(waves.empty());
    // The last block is number 2999, and 2999 % 8 = 7, so the last of the eight texts must be the
    // one in place.
    EXPECT_EQ(waves.back(), texts[(kBlocks - 1) % texts.size()]);
}

// Bad input: whatever arrives, the output stays finite, the notes all end,
// and run allocates nothing.
TEST_F(InstrumentTest, BadInputNeitherCrashesNorSticksNorAllocates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*send)(LilvRig& rig);
        bool wavePlays;  // the wave then played is the one sent
    };
    // Static, so that the lambda below can use it without a capture; a lambda that captures would
    // not convert to the plain function pointer in Case. It is cleared because it outlives a
    // repeated run of the test.
    static std::string overLong;
    overLong.clear();
    for (int i = 0; i < 5000; ++i) {  // 35 kB: still fits the notify port
        overLong += "(0,1.5)";
    }
    // Two of the bad texts are expected to replace the drawn wave, the malformed one included; a
    // value of the wrong type must leave it in place.
    const Case cases[] = {
        {"a wave that is not a string", [](LilvRig& rig) { rig.setWaveToNumber(7); }, false},
        {"an over-long wave text", [](LilvRig& rig) { rig.setWave(overLong); }, true},
        {"a malformed wave text", [](LilvRig& rig) { rig.setWave("((,)(x,,9e99)(1,"); }, true},
        {"running status",
         [](LilvRig& rig) {
             rig.midi({0x90, 60, 100});
             // Starts without a status byte, so the 0x90 of the message before applies to both
             // pairs. The note-off after it packs three pairs behind one 0x80.
             rig.midi({64, 100, 67, 90});
             rig.midi({0x80, 60, 0, 64, 0, 67, 0}, 100);
         },
         false},
        {"sysex between and inside notes",
         [](LilvRig& rig) {
             rig.midi({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
             // The first 0x90 is cut off by a sysex before its data bytes. The bytes 1, 2, 3
             // belong to the sysex and must not be taken for a note; the second 0x90 starts note
             // 62.
             rig.midi({0x90, 0xF0, 1, 2, 3, 0xF7, 0x90, 62, 100});
             rig.midi({0x80, 62, 0}, 200);
         },
         false},
        {"notes 0 and 127, velocity 0 as note-off",
         [](LilvRig& rig) {
             rig.noteOn(0);
             rig.noteOn(127);
             // A note-on with velocity 0 counts as a note-off in MIDI, so this ends both notes.
             rig.midi({0x90, 0, 0, 0x90, 127, 0}, 300);
         },
         false},
        {"pitch and sync CV of NaN and infinities",
         [](LilvRig& rig) {
             std::vector<float>& pitch = rig.connectCv(lv2::kPitchPort);
             std::vector<float>& sync = rig.connectCv(lv2::kSyncPort);
             const float nan = std::numeric_limits<float>::quiet_NaN();
             const float inf = std::numeric_limits<float>::infinity();
             for (std::size_t i = 0; i < pitch.size(); ++i) {
                 // The pitch cycles through NaN, plus and minus infinity from sample to sample,
                 // while Sync switches between minus infinity and NaN, so the two meet in changing
                 // pairs.
                 pitch[i] = i % 3 == 0 ? nan : (i % 3 == 1 ? inf : -inf);
                 sync[i] = i % 2 == 0 ? -inf : nan;
             }
             rig.noteOn(69);
             rig.noteOff(69, 400);
         },
         false},
    };
    (void)nan;
    (void)inf;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = plainRig();
        rig->setControl(lv2::kVoicesPort, 4.0f);
        // A known wave goes in first, so that the end of the case can tell whether the bad input
        // replaced it.
        rig->setWave(kDrawnWave);
        rig->run(64);
        c.send(*rig);
        std::vector<float> out = rig->play(kSecond / 4);
        // Anything still sounding is held: it must end once let go.
        rig->midi({0xB0, 123, 0});
        // Controller 123 is MIDI's "all notes off". The second stretch gives the voices time to
        // end and is joined to the first for the check on finite samples.
        const std::vector<float> after = rig->play(kSecond / 4);
        out.insert(out.end(), after.begin(), after.end());
        for (const float sample : out) {
            ASSERT_TRUE(std::isfinite(sample));
        }
        EXPECT_EQ(measure::peak(rig->play(256)), 0.0) << "a note stuck";
        rig->getWave();
        rig->run(64);
        const std::vector<std::string> waves = rig->takeNotifiedWaves();
        ASSERT_FALSE(waves.empty());
        // Compares against the wave set at the start and not the text sent, so the plug-in may
        // report a bad text in a form of its own.
        EXPECT_EQ(waves.back() != kDrawnWave, c.wavePlays);
        // Counts over the whole case, so the bad input and the recovery after it are both covered.
        EXPECT_EQ(rig->runAllocations(), 0);
    }
}

}  // namespace
}  // namespace corvane::testing
