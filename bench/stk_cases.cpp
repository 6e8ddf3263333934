// stk::SineWave and stk::BlitSaw filling StkFrames of each block size at 440 Hz.
#include "bench/stk_cases.h"

#include <stk/BlitSaw.h>
#include <stk/SineWave.h>

#include <memory>

namespace corvane::bench {
namespace {

// Times two STK oscillators at a fixed frequency, each refilling one mono buffer that lives in a
// shared_ptr held by its case, so phase runs on between runs.
constexpr double kFrequency = 440.0;  // Hz, pitch 0.5
// The saw case makes one tick call per run yet reports kSamplesPerRun samples, so its time per
// sample holds only while the two are equal.
constexpr int32_t kSawBlock = 4096;

}  // namespace

std::vector<BenchCase> stkCases() {
    // The rate is static to the library and goes into the oscillators' frequency setup, so it is
    // set before any of them exists.
    stk::Stk::setSampleRate(kBenchSampleRate);
    std::vector<BenchCase> cases;
    for (int32_t block : kBlockSizes) {
        if (block < 64) {
            continue;
        }
        struct SineState {
            stk::SineWave sine;
            stk::StkFrames frames;
        };
        auto state = std::make_shared<SineState>();
        state->sine.setFrequency(kFrequency);
        state->frames.resize(static_cast<unsigned int>(block), 1);
        cases.push_back({stkSineName(block), kSamplesPerRun, [state, block] {
                             for (int32_t done = 0; done < kSamplesPerRun; done += block) {
                                 state->sine.tick(state->frames);
                             }
                             escape(&state->frames[0]);
                         }});
    }
    struct SawState {
        stk::BlitSaw saw{kFrequency};
        stk::StkFrames frames{static_cast<unsigned int>(kSawBlock), 1};
    };
    auto saw = std::make_shared<SawState>();
    cases.push_back({"stk BlitSaw 4096", kSamplesPerRun, [saw] {
                         saw->saw.tick(saw->frames);
                         escape(&saw->frames[0]);
                     }});
    return cases;
}

}  // namespace corvane::bench
