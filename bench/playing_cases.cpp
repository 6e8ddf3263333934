// Cases of the oscillator as it is played: hard sync from another
// oscillator, pitches that move from block to block across the tables, and
// many objects at once. Each of the first two kinds against a floor made of
// the same loop-carried work with the same inputs.
#include "bench/playing_cases.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_oscillator.h"
#include "oscillator/pitch_increment.h"
#include "panel/menus/preset_waves.h"

namespace corvane::bench {
namespace {

// Builds benchmark cases that play the oscillator under sync, with moving pitches and as many
// objects at once. A case is a name, a sample count and a function to time; its buffers and phases
// sit in a shared state that the function captures, so they carry on from run to run and copies of
// a case share them. Sync and pitch cases name a floor, a bare phase loop fed the same inputs, as
// their reference, and the larger voice counts name the one-voice case. References are matched by
// name, so both sides must get it from the same helper.
constexpr double kTwoPiWide = 6.283185307179586;
constexpr std::size_t kRichPreset = 1;  // "Saw 1": every harmonic sounds
// A whole-number division: kSamplesPerRun has to be a multiple of kPlayingBlock for the blocks of
// a run to add up to the samples a case declares.
constexpr int32_t kBlocksPerRun = kSamplesPerRun / kPlayingBlock;

// The loop-carried part of generate under sync: the float phase, its wrap,
// the restart on a rising edge, a store.
__attribute__((noinline, aligned(kFloorCodeAlignment))) void syncFloor(
    float& phase, float& previous, float increment, const float* sync, float* out, int32_t count) {
    // The loop works on local copies because out may alias the two references as far as the
    // compiler knows, which would force a load and a store of them for each sample.
    float current = phase;
    float before = previous;
    for (int32_t n = 0; n < count; ++n) {
        current += increment;
        // One subtraction is enough only while the increment is below a full turn.
        if (current >= kTwoPiRadians) {
            current -= kTwoPiRadians;
        }
        // An edge needs a negative sample followed by one at or above zero: -1 then 1 restarts the
        // phase, 1 then 1 does not, and neither does an input held at -1. The test comes after the
        // step and the wrap, so the sample at the edge is exactly 0.
        if (before < 0.0f && sync[n] >= 0.0f) {
            current = 0.0f;
        }
        before = sync[n];
        out[n] = current;
    }
    // Both are kept for the next call, so an edge that falls between two runs is still seen.
    phase = current;
    previous = before;
}

// The increments that the oscillator works out for the pitches.
std::vector<float> incrementsAt(const std::vector<float>& pitches) {
    // Asking the oscillator itself makes the floor step at the same rate as the case measured
    // against it. The increment is read after one sample has been processed with the new pitch,
    // since it is not worked out before.
    BenchOscillator oscillator(kBenchSampleRate, 0.0f, 1);
    std::vector<float> increments;
    for (float pitch : pitches) {
        oscillator.pitch[0] = pitch;
        oscillator.process(0, 1);
        increments.push_back(oscillator.module().oscillator().phaseIncrement());
    }
    return increments;
}

struct SyncShape {
    std::string label;
    std::vector<float> samples;  // one run's worth
};

std::vector<SyncShape> syncShapes() {
    std::vector<SyncShape> shapes;
    // Never reaches zero, so there is no edge and the phase is never restarted.
    shapes.push_back({"low", std::vector<float>(kSamplesPerRun, -1.0f)});
    for (const bool square : {true, false}) {
        for (double frequency : kSyncFrequencies) {
            SyncShape shape{syncLabel(square, frequency), {}};
            for (int32_t n = 0; n < kSamplesPerRun; ++n) {
                // Time starts at 0 for each shape and each run replays the same samples, so where
                // a run does not hold whole cycles the wave jumps at the seam.
                const double cycles = frequency * n / static_cast<double>(kBenchSampleRate);
                const double sine = std::sin(kTwoPiWide * cycles);
                // A sine of exactly 0 counts as high, so a square starts at 1 for n = 0.
                shape.samples.push_back(
                    static_cast<float>(square ? (sine >= 0.0 ? 1.0 : -1.0) : sine));
            }
            shapes.push_back(shape);
        }
    }
    return shapes;
}

// Seven shapes (low, three squares, three sines) at three pitches each make 21 floors. Each floor
// serves both block sizes, so 63 cases are added.
void addSyncCases(std::vector<BenchCase>& cases, const std::string& preset) {
    for (const SyncShape& shape : syncShapes()) {
        const bool held = shape.label == "low";
        const std::vector<float> pitches = held ? kSyncHeldPitches : kSyncPitches;
        for (float pitch : pitches) {
            struct FloorState {
                std::vector<float> sync;
                float phase = 0.0f;
                float previous = 0.0f;
                float increment = 0.0f;
                std::vector<float> out = std::vector<float>(kSamplesPerRun);
            };
            auto floor = std::make_shared<FloorState>();
            floor->sync = shape.samples;
            floor->increment = incrementsAt({pitch})[0];
            const std::string floorCase = syncFloorName(shape.label, pitch);
            cases.push_back({floorCase, kSamplesPerRun, [floor] {
                                 syncFloor(floor->phase, floor->previous, floor->increment,
                                           floor->sync.data(), floor->out.data(), kSamplesPerRun);
                                 escape(floor->out.data());
                             }});
            for (int32_t block : kSyncBlockSizes) {
                struct SyncState {
                    // The state owns the text and is never moved once made, so the pointer given
                    // to setShape stays valid as long as the oscillator lives.
                    SyncState(float pitch, int32_t block, const std::string& shape)
                        : text(shape), oscillator(kBenchSampleRate, pitch, block) {
                        oscillator.setShape(text.c_str());
                    }
                    std::string text;
                    BenchOscillator oscillator;
                    std::vector<float> sync;
                };
                auto state = std::make_shared<SyncState>(pitch, block, preset);
                state->sync = shape.samples;
                cases.push_back({syncCaseName(block, shape.label, pitch),
                                 kSamplesPerRun,
                                 [state, block] {
                                     for (int32_t done = 0; done < kSamplesPerRun; done += block) {
                                         // The sync input is moved on by one block each time, as
                                         // process always starts at offset 0: with blocks of 64 it
                                         // begins at samples 0, 64, 128 and so on. The block size
                                         // must divide kSamplesPerRun, or the last block would
                                         // read past the end of the samples.
                                         state->oscillator.connectSync(state->sync.data() + done);
                                         state->oscillator.process(0, block);
                                     }
                                     escape(state->oscillator.out.data());
                                 },
                                 {floorCase, kSyncFloorMultiple, kSyncTarget}});
            }
        }
    }
}

// One pitch per block, cycling through the list run after run. The floor
// pays for each block's new pitch what any oscillator pays: its increment
// from the platform's exp2 in double precision.
void addPitchCase(std::vector<BenchCase>& cases, const std::string& label,
                  const std::vector<float>& pitches, const std::string& preset) {
    struct FloorState {
        std::vector<float> pitches;
        std::size_t next = 0;
        float phase = 0.0f;
        std::vector<float> out = std::vector<float>(kPlayingBlock);
    };
    auto floor = std::make_shared<FloorState>();
    floor->pitches = pitches;
    const std::string floorCase = pitchFloorName(label);
    cases.push_back({floorCase, kSamplesPerRun, [floor] {
                         for (int32_t block = 0; block < kBlocksPerRun; ++block) {
                             const float increment = platformPitchIncrement(
                                 floor->pitches[floor->next], 1.0f / kBenchSampleRate);
                             phaseFloor(floor->phase, increment, floor->out.data(), kPlayingBlock);
                             // The position outlives the run, so a list longer than one run is
                             // played through over several. The remainder takes it back to the
                             // start, which needs a list that is not empty; two pitches give 0, 1,
                             // 0, 1.
                             floor->next = (floor->next + 1) % floor->pitches.size();
                             escape(floor->out.data());
                         }
                     }});
    struct PitchState {
        PitchState(const std::string& shape, std::vector<float> list)
            : text(shape),
              pitches(std::move(list)),
              oscillator(kBenchSampleRate, 0.0f, kPlayingBlock) {
            oscillator.setShape(text.c_str());
        }
        std::string text;
        std::vector<float> pitches;
        std::size_t next = 0;
        BenchOscillator oscillator;
    };
    auto state = std::make_shared<PitchState>(preset, pitches);
    cases.push_back({pitchCaseName(label),
                     kSamplesPerRun,
                     [state] {
                         for (int32_t block = 0; block < kBlocksPerRun; ++block) {
                             // Set before process, so that this block already plays it. The
                             // oscillator keeps a position of its own, apart from the floor's, and
                             // both walk the same list in the same order however often each is
                             // run.
                             state->oscillator.pitch[0] = state->pitches[state->next];
                             state->next = (state->next + 1) % state->pitches.size();
                             state->oscillator.process(0, kPlayingBlock);
                         }
                         escape(state->oscillator.out.data());
                     },
                     {floorCase, kPitchFloorMultiple, kPitchTarget}});
}

void addPitchCases(std::vector<BenchCase>& cases, const std::string& preset) {
    // 0.6 +- 0.01 at 5 Hz, a new pitch every block, over 22 runs of blocks
    // (about ten cycles, crossing into table 1 and back twice a cycle).
    constexpr double kVibratoHz = 5.0;
    constexpr double kVibratoCentre = 0.6;
    constexpr double kVibratoDepth = 0.01;
    constexpr int32_t kVibratoBlocks = 22 * kBlocksPerRun;
    std::vector<float> vibrato;
    for (int32_t block = 0; block < kVibratoBlocks; ++block) {
        // The time of the block's first sample: block 3 starts at sample 192. The pitch then stays
        // put until the next block, so the vibrato moves in small steps between 0.59 and 0.61.
        const double seconds = block * kPlayingBlock / static_cast<double>(kBenchSampleRate);
        vibrato.push_back(static_cast<float>(
            kVibratoCentre + kVibratoDepth * std::sin(kTwoPiWide * kVibratoHz * seconds)));
    }
    addPitchCase(cases, kVibratoLabel, vibrato, preset);
    // Either side of the boundary of tables 1 and 2 in turn: every block
    // plays another table.
    addPitchCase(cases, kAcrossLabel, {0.595f, 0.605f}, preset);
    // From 0 to 0.9 over one run, through all five tables.
    std::vector<float> sweep;
    for (int32_t block = 0; block < kBlocksPerRun; ++block) {
        // Dividing by one less than the count makes the last block land on 0.9, and needs at least
        // two blocks. With one entry per block, every run starts again from 0.
        sweep.push_back(0.9f * static_cast<float>(block) / static_cast<float>(kBlocksPerRun - 1));
    }
    addPitchCase(cases, kSweepLabel, sweep, preset);
}

// Voice v plays preset v % 19 at one of sixteen pitches from 0.1 to 0.9, so
// that every multiple of sixteen voices plays the same mix of pitches.
struct Voices {
    static constexpr int32_t kPitchCount = 16;

    explicit Voices(int32_t count) {
        for (int32_t v = 0; v < count; ++v) {
            const PresetWave& wave = presetWaves[static_cast<std::size_t>(v) % kPresetCount];
            texts.push_back(presetWaveText(wave));
            // 7 and 16 share no factor, so any sixteen voices in a row get sixteen different
            // pitches, with neighbours far apart: voices 0, 1, 2 and 3 take steps 0, 7, 14 and 5,
            // which are about 0.10, 0.47, 0.85 and 0.37.
            const float pitch = 0.1f + 0.8f * static_cast<float>((v * 7) % kPitchCount) /
                                           static_cast<float>(kPitchCount - 1);
            oscillators.push_back(
                std::make_unique<BenchOscillator>(kBenchSampleRate, pitch, kPlayingBlock));
        }
        // A second loop, because adding to texts can move the strings and with them the characters
        // of short ones. Pointers taken once the list is complete stay valid.
        for (std::size_t v = 0; v < oscillators.size(); ++v) {
            oscillators[v]->setShape(texts[v].c_str());
        }
    }
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<BenchOscillator>> oscillators;
};

void addVoiceCases(std::vector<BenchCase>& cases) {
    // One voice: the sixteen pitches of the mix, each object alone for a
    // whole run, as when it is the only one playing.
    auto alone = std::make_shared<Voices>(Voices::kPitchCount);
    // The count covers all sixteen objects, so the time per sample is an average over the pitches
    // of the mix.
    cases.push_back({voicesName(1), kSamplesPerRun * Voices::kPitchCount, [alone] {
                         for (auto& oscillator : alone->oscillators) {
                             for (int32_t block = 0; block < kBlocksPerRun; ++block) {
                                 oscillator->process(0, kPlayingBlock);
                             }
                             escape(oscillator->out.data());
                         }
                     }});
    for (int32_t count : kVoiceCounts) {
        auto voices = std::make_shared<Voices>(count);
        // Just the 64-voice case has a target; 16 and 256 are compared with one voice without a
        // limit.
        const Comparison comparison =
            count == kVoicesWithTarget
                ? Comparison{voicesName(1), kVoicesMultiple, kVoicesTarget, true}
                : referenceOnly(voicesName(1));
        // Samples of all voices together, so a ratio per sample is also one per voice. If 64
        // voices take 5.2 times as long as the sixteen lone ones, they play 4 times the samples,
        // which gives 1.3.
        cases.push_back({voicesName(count), kSamplesPerRun * count,
                         [voices] {
                             // Every object's block, then the next block.
                             for (int32_t block = 0; block < kBlocksPerRun; ++block) {
                                 // Going through all objects for each block means that the data of
                                 // every voice is touched again before any voice gets its next
                                 // block, unlike the one-voice case, where an object finishes its
                                 // run first.
                                 for (auto& oscillator : voices->oscillators) {
                                     oscillator->process(0, kPlayingBlock);
                                 }
                             }
                             for (auto& oscillator : voices->oscillators) {
                                 escape(oscillator->out.data());
                             }
                         },
                         comparison});
    }
}

// One decimal has to tell the pitches of a shape apart, as the text becomes part of a name used
// for matching: 0.58 and 0.62 would both read "0.6".
std::string pitchText(float pitch) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(pitch));
    return text;
}

}  // namespace

// The fraction is cut off, so frequencies need different whole parts to get different labels.
std::string syncLabel(bool square, double frequency) {
    return (square ? "square " : "sine ") + std::to_string(static_cast<int>(frequency));
}
std::string syncCaseName(int32_t block, const std::string& shape, float pitch) {
    return "generate " + std::to_string(block) + ", sync " + shape + ", pitch " + pitchText(pitch);
}
// Leaves out the block size, since one floor is the reference for every block size of its shape
// and pitch.
std::string syncFloorName(const std::string& shape, float pitch) {
    return "sync floor, " + shape + ", pitch " + pitchText(pitch);
}
std::string pitchCaseName(const std::string& label) {
    return "generate " + std::to_string(kPlayingBlock) + ", " + label;
}
std::string pitchFloorName(const std::string& label) {
    return "pitch floor, " + label;
}
std::string voicesName(int32_t count) {
    return "voices " + std::to_string(count);
}

// The sync and pitch cases share one preset, and each state keeps its own copy of the text, so the
// local string may go when this returns. The voice cases choose a preset per voice.
std::vector<BenchCase> playingCases() {
    const std::string preset = presetWaveText(presetWaves[kRichPreset]);
    std::vector<BenchCase> cases;
    addSyncCases(cases, preset);
    addPitchCases(cases, preset);
    addVoiceCases(cases);
    return cases;
}

}  // namespace corvane::bench
