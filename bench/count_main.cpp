// One piece of work between callgrind's start and stop of instrumentation,
// for instruction counts: run under valgrind --tool=callgrind
// --instr-atstart=no with one of the modes below.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_cases.h"
#include "bench/bench_oscillator.h"
#include "panel/menus/preset_waves.h"
#include "reference/literal_reference.h"

namespace {

using corvane::bench::BenchOscillator;
using corvane::bench::kSamplesPerRun;

constexpr int32_t kBlock = 64;
constexpr float kPitch = 0.5f;

// Blocks at the pitch already in the pitch buffer until the played table
// holds the pitch's table, as after a pitch that has held a while.
void settle(BenchOscillator& oscillator) {
    for (int32_t played = 0; played < corvane::WavetableOscillator::kSamplesBeforeRefill;
         played += kBlock) {
        oscillator.process(0, kBlock);
    }
}

void usage() {
    std::fprintf(stderr,
                 "usage: corvane_bench_count "
                 "open|rebuild|rebuild-literal|generate|vibrato|sync|literal-loop\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        usage();
        return 2;
    }
    const std::string mode = argv[1];
    const std::string text = corvane::presetWaveText(corvane::presetWaves[1]);
    if (mode == "open") {
        // The first open of the process, which also makes the shared sines.
        CALLGRIND_START_INSTRUMENTATION;
        BenchOscillator oscillator(corvane::bench::kBenchSampleRate, kPitch);
        CALLGRIND_STOP_INSTRUMENTATION;
        return 0;
    }
    BenchOscillator oscillator(corvane::bench::kBenchSampleRate, kPitch);
    oscillator.setShape(text.c_str());
    corvane::literal::LiteralOscillator literal;
    corvane::HarmonicAmplitudes amplitudes{};
    amplitudes[0] = 1.0f;
    corvane::literal::buildInitialTables(literal, amplitudes);
    corvane::literal::buildTables(literal, text.c_str());
    literal.inverseSampleRate = 1.0f / corvane::bench::kBenchSampleRate;
    settle(oscillator);  // the pitch and its table are worked out before counting

    if (mode == "rebuild") {
        corvane::WavetableOscillator rebuilt;
        rebuilt.init(corvane::bench::kBenchSampleRate);
        CALLGRIND_START_INSTRUMENTATION;
        rebuilt.setWave(text.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
    } else if (mode == "rebuild-literal") {
        CALLGRIND_START_INSTRUMENTATION;
        corvane::literal::buildTables(literal, text.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
    } else if (mode == "generate") {
        CALLGRIND_START_INSTRUMENTATION;
        for (int32_t offset = 0; offset < kSamplesPerRun; offset += kBlock) {
            oscillator.process(offset, kBlock);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    } else if (mode == "vibrato") {
        // A new pitch every block, either side of the boundary of tables 1 and 2.
        CALLGRIND_START_INSTRUMENTATION;
        for (int32_t offset = 0; offset < kSamplesPerRun; offset += kBlock) {
            oscillator.pitch[static_cast<std::size_t>(offset)] =
                (offset / kBlock) % 2 == 0 ? 0.595f : 0.605f;
            oscillator.process(offset, kBlock);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    } else if (mode == "sync") {
        // A square of period 25 samples into Sync, pitch 0.9.
        for (int32_t n = 0; n < kSamplesPerRun; ++n) {
            oscillator.sync[static_cast<std::size_t>(n)] = n % 25 < 12 ? 1.0f : -1.0f;
            oscillator.pitch[static_cast<std::size_t>(n)] = 0.9f;
        }
        settle(oscillator);
        CALLGRIND_START_INSTRUMENTATION;
        for (int32_t offset = 0; offset < kSamplesPerRun; offset += kBlock) {
            oscillator.process(offset, kBlock);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    } else if (mode == "literal-loop") {
        corvane::literal::generate(literal, oscillator.pitch.data(), oscillator.sync.data(),
                                   oscillator.out.data(), 0, kBlock);
        CALLGRIND_START_INSTRUMENTATION;
        for (int32_t offset = 0; offset < kSamplesPerRun; offset += kBlock) {
            corvane::literal::generate(literal, oscillator.pitch.data(), oscillator.sync.data(),
                                       oscillator.out.data(), offset, kBlock);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    } else {
        usage();
        return 2;
    }
    corvane::bench::escape(oscillator.out.data());
    return 0;
}
