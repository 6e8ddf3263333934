// The cases: table rebuilds, generate against the phase floor and the literal
// loop, the wave text, and one paint of the panel.
#include "bench/bench_cases.h"

#include <corvane/portable_surface.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>

#include "bench/bench_oscillator.h"
#include "bench/playing_cases.h"
#include "panel/menus/preset_waves.h"
#include "panel/wave_editor_panel.h"
#include "platform/portable_drawing_surface.h"
#include "reference/literal_reference.h"
#include "wave/wave_text.h"

namespace corvane::bench {

// Steps a phase and stores it once per sample, and nothing more. The phase comes in by reference
// and goes back at the end, so one run carries on where the last one stopped. noinline keeps the
// loop in this aligned function; copied into a caller it would take whatever address it got there.
__attribute__((noinline, aligned(kFloorCodeAlignment))) void phaseFloor(float& phase,
                                                                        float increment, float* out,
                                                                        int32_t count) {
    // A local copy, because out could point at phase as far as the compiler knows; working on the
    // reference would cost a load and a store per sample.
    float current = phase;
    for (int32_t n = 0; n < count; ++n) {
        current += increment;
        // One subtraction is enough while the phase starts in [0, 2 pi) and the increment is not
        // above 2 pi. At 6.2 with a step of 0.3 the sum 6.5 wraps to about 0.217.
        if (current >= kTwoPiRadians) {
            current -= kTwoPiRadians;
        }
        out[n] = current;
    }
    phase = current;
}

namespace {

constexpr std::size_t kRichPreset = 1;  // "Saw 1": every harmonic sounds

// Writes one pair per harmonic, so a rebuild from this text has a full-length list to read. It
// feeds the cases labelled "all 50".
std::string allSilentText() {
    std::string text;
    for (std::size_t j = 0; j < kHarmonicCount; ++j) {
        text += "(0,0)";
    }
    return text;
}

// Shared by a literal case and its counterpart, so both work from the same text. The text is kept
// here because the runs pass its c_str() long after the caller's string is gone.
struct RebuildState {
    explicit RebuildState(std::string shape) : text(std::move(shape)) {
        oscillator.init(kBenchSampleRate);
    }
    std::string text;
    WavetableOscillator oscillator;
    literal::LiteralOscillator literal;
};

// Adds the literal case and its counterpart as a pair. The summary finds both by name, so the two
// prefixes and the label have to match the names it lists. The lambdas share the state through a
// shared_ptr, which stays alive until the last copy of either function is gone.
void addRebuildCases(std::vector<BenchCase>& cases, const std::string& label,
                     const std::string& text) {
    auto state = std::make_shared<RebuildState>(text);
    HarmonicAmplitudes amplitudes{};
    amplitudes[0] = 1.0f;
    // The starting tables are built here, before the run, so that the timed part is buildTables
    // alone.
    literal::buildInitialTables(state->literal, amplitudes);
    cases.push_back({"rebuild literal, " + label, 0, [state] {
                         literal::buildTables(state->literal, state->text.c_str());
                         escape(&state->literal);
                     }});
    cases.push_back({"rebuild, " + label, 0, [state] {
                         state->oscillator.setWave(state->text.c_str());
                         escape(&state->oscillator);
                     }});
}

// Times building the starting tables from nothing, over and over on the same two objects. Neither
// run reads the state's text.
void addOpenCases(std::vector<BenchCase>& cases) {
    auto state = std::make_shared<RebuildState>("");
    cases.push_back({"open tables literal", 0, [state] {
                         // The amplitudes are filled inside the run, so this small cost counts
                         // here, unlike in the rebuild cases.
                         HarmonicAmplitudes amplitudes{};
                         amplitudes[0] = 1.0f;
                         literal::buildInitialTables(state->literal, amplitudes);
                         escape(&state->literal);
                     }});
    cases.push_back({"open tables", 0, [state] {
                         state->oscillator.init(kBenchSampleRate);
                         escape(&state->oscillator);
                     }});
}

// Lets a real oscillator work out the increment for a pitch, so the floor steps its phase as the
// generate cases do. The one-sample process call has to come first: the increment is read back
// from what it leaves behind.
float incrementAt(float pitch) {
    BenchOscillator oscillator(kBenchSampleRate, pitch);
    oscillator.process(0, 1);
    return oscillator.module().oscillator().phaseIncrement();
}

// Adds the floors, then the literal loops, then generate at each block size and pitch. The last
// two groups name their floor through floorName, the same function that names the floor cases, so
// the summary's lookup by name finds them.
void addGenerateCases(std::vector<BenchCase>& cases, const std::string& presetText) {
    for (float pitch : kPitches) {
        struct FloorState {
            float phase = 0.0f;
            float increment = 0.0f;
            // The vector is spelled out because a default member initializer cannot use
            // parentheses directly, and braces would make a vector of one float with the value
            // 4096.
            std::vector<float> out = std::vector<float>(kSamplesPerRun);
        };
        auto floor = std::make_shared<FloorState>();
        floor->increment = incrementAt(pitch);
        cases.push_back({floorName(pitch), kSamplesPerRun, [floor] {
                             phaseFloor(floor->phase, floor->increment, floor->out.data(),
                                        kSamplesPerRun);
                             escape(floor->out.data());
                         }});
    }
    for (float pitch : kPitches) {
        struct LiteralState {
            std::string text;
            literal::LiteralOscillator oscillator;
            std::vector<float> pitch, sync, out;
        };
        auto state = std::make_shared<LiteralState>();
        state->text = presetText;
        HarmonicAmplitudes amplitudes{};
        amplitudes[0] = 1.0f;
        // Tables, sample rate and buffers are all set up ahead of the run, which leaves only the
        // sample loop to be timed.
        literal::buildInitialTables(state->oscillator, amplitudes);
        literal::buildTables(state->oscillator, state->text.c_str());
        state->oscillator.inverseSampleRate = 1.0f / kBenchSampleRate;
        // The literal loop reads pitch and sync from buffers: here a constant pitch, and a sync
        // input that stays at zero.
        state->pitch.assign(kSamplesPerRun, pitch);
        state->sync.assign(kSamplesPerRun, 0.0f);
        state->out.assign(kSamplesPerRun, 0.0f);
        cases.push_back({"literal loop, " + pitchName(pitch), kSamplesPerRun,
                         [state] {
                             literal::generate(state->oscillator, state->pitch.data(),
                                               state->sync.data(), state->out.data(), 0,
                                               kSamplesPerRun);
                             escape(state->out.data());
                         },
                         referenceOnly(floorName(pitch))});
    }
    for (int32_t block : kBlockSizes) {
        for (float pitch : kPitches) {
            // A host with blocks of this size: buffers of the block, one
            // process call after another, as STK's frames below are filled.
            struct GenerateState {
                GenerateState(float pitch, int32_t block, const std::string& shape)
                    : text(shape), oscillator(kBenchSampleRate, pitch, block) {
                    oscillator.setShape(text.c_str());
                }
                // setShape puts this string's address in the shape pin, so the text has to outlive
                // the oscillator. Declared first, it is destroyed last, after the oscillator has
                // been closed.
                std::string text;
                BenchOscillator oscillator;
            };
            auto state = std::make_shared<GenerateState>(pitch, block, presetText);
            // Blocks of 64 and more carry the target of 1.6 times the floor. Blocks of 16 spread
            // the cost of a call over few samples and only show their ratio.
            cases.push_back({generateName(block, pitch), kSamplesPerRun,
                             [state, block] {
                                 // Each call fills the same block from offset 0. A run makes 256
                                 // calls at a block of 16 and one at 4096. The block has to divide
                                 // kSamplesPerRun, or the run would play more samples than the
                                 // case reports.
                                 for (int32_t done = 0; done < kSamplesPerRun; done += block) {
                                     state->oscillator.process(0, block);
                                 }
                                 escape(state->oscillator.out.data());
                             },
                             block >= kSmallestTargetBlock
                                 ? Comparison{floorName(pitch), kFloorMultiple, kFloorTarget, false}
                                 : referenceOnly(floorName(pitch))});
        }
    }
}

void addTextCases(std::vector<BenchCase>& cases, const std::string& presetText) {
    struct TextState {
        std::string text;
        HarmonicLevels levels{};
        std::ostringstream stream;
        std::string written;
    };
    auto state = std::make_shared<TextState>();
    state->text = presetText;
    // Parsed once up front, because the format and stream cases below take their levels from the
    // state.
    parseWaveText(state->levels, state->text);
    cases.push_back({"parse wave text", 0, [state] {
                         // Fresh levels in each run, so that no parse starts from what the one
                         // before it left.
                         HarmonicLevels levels{};
                         parseWaveText(levels, state->text);
                         escape(&levels);
                     }});
    cases.push_back({"format wave text", 0, [state] {
                         state->written = formatWaveText(state->levels);
                         escape(state->written.data());
                     }});
    cases.push_back({"stream wave text", 0, [state] {
                         // Empties the stream first; otherwise its text would grow with each run,
                         // and so would the memory it holds.
                         state->stream.str(std::string());
                         streamWaveText(state->stream, state->levels);
                         escape(&state->stream);
                     }});
}

// A host callback for a panel without a host: it gives 0 to whatever is asked.
CorvaneWord answerNothing(void*, int32_t, CorvaneWord, int32_t, void*, float) {
    return 0;
}

void addPaintCase(std::vector<BenchCase>& cases, const PresetWave& preset) {
    struct PaintState {
        WaveEditorPanel panel{answerNothing, 0};
        std::vector<uint32_t> pixels = std::vector<uint32_t>(150 * 100, 0xFFFFFF);
        CorvaneSurface record{};
    };
    auto state = std::make_shared<PaintState>();
    state->panel.loadPreset(preset.loadId);
    // The record points into the state's own pixels, so it is filled once the state is in its
    // final place. A row is 600 bytes, 150 pixels of four bytes.
    state->record = CorvaneSurface{state->pixels.data(), 150, 100, 150 * 4, 0, 1};
    cases.push_back({"panel paint (portable)", 0, [state] {
                         // The surface is made inside the run, so its construction is part of the
                         // measured paint.
                         platform::PortableSurface surface(&state->record);
                         const ViewRecord view{150, 100, 0};
                         state->panel.paint(surface, view);
                         escape(state->pixels.data());
                     }});
}

}  // namespace

// Names serve as keys in the summary, so pitches have to differ in their first decimal: 0.52 and
// 0.54 would both become "pitch 0.5".
std::string pitchName(float pitch) {
    char text[32];
    std::snprintf(text, sizeof text, "pitch %.1f", static_cast<double>(pitch));
    return text;
}
std::string generateName(int32_t block, float pitch) {
    return "generate " + std::to_string(block) + ", " + pitchName(pitch);
}
std::string floorName(float pitch) {
    return "phase floor, " + pitchName(pitch);
}
std::string stkSineName(int32_t block) {
    return "stk SineWave " + std::to_string(block);
}

// The labels "preset" and "all 50" are part of the names that the summary looks up for its rebuild
// target; a change here needs the same change there.
std::vector<BenchCase> portableCases() {
    const std::string preset = presetWaveText(presetWaves[kRichPreset]);
    std::vector<BenchCase> cases;
    addRebuildCases(cases, "preset", preset);
    addRebuildCases(cases, "all 50", allSilentText());
    addOpenCases(cases);
    addGenerateCases(cases, preset);
    addTextCases(cases, preset);
    addPaintCase(cases, presetWaves[kRichPreset]);
    for (BenchCase& playing : playingCases()) {
        cases.push_back(std::move(playing));
    }
    return cases;
}

// The object is made on the heap so that its destructor, which closes the oscillator, runs after
// the second clock reading. The time covers the buffers, the open and the wiring of the pins.
double timeOpen() {
    const auto start = std::chrono::steady_clock::now();
    auto oscillator = std::make_unique<BenchOscillator>(kBenchSampleRate, 0.5f);
    const auto end = std::chrono::steady_clock::now();
    escape(&oscillator->module());
    return std::chrono::duration<double, std::nano>(end - start).count();
}

}  // namespace corvane::bench
