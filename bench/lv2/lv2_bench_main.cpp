// The LV2 benchmark on Google Benchmark: each case's held notes played block
// by block, timed in ns per sample and voice; then a Markdown table of the
// medians, their ratios to their references and the targets. Exits with
// status 1 when a target is not met or a case could not play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lv2_cases.h"

namespace {

using corvane::lv2bench::Lv2Case;
using corvane::lv2bench::Player;

// Opens a player for each case, starts its notes and plays a warm-up; those that sound are
// registered as benchmarks whose iteration is one block. MedianReporter collects the times while
// Google Benchmark runs. Afterwards one pass scales them to a sample and voice, and a second
// compares each case with its reference and prints the rows. The case name joins all these steps,
// so names must be unique. One failed flag gathers every failure, so a bad case does not stop the
// others.
constexpr uint8_t kNoteOn = 0x90;

// Keeps the compiler from dropping what is written through the address.
void escape(const void* address) {
    // The empty instruction takes the address as input and claims to touch memory, so the compiler
    // has to finish writing the block before it.
    asm volatile("" : : "g"(address) : "memory");
}

// Plays whole blocks and returns the root mean square of their samples. samples should be a
// multiple of kBlock, since the sum covers whole blocks but is divided by samples. The player is
// left that much further into its notes.
double rmsOfBlocks(Player& player, uint32_t samples) {
    double sum = 0.0;
    for (uint32_t done = 0; done < samples; done += corvane::lv2bench::kBlock) {
        const float* block = player.run(corvane::lv2bench::kBlock);
        for (uint32_t i = 0; i < corvane::lv2bench::kBlock; ++i) {
            sum += static_cast<double>(block[i]) * block[i];
        }
    }
    return std::sqrt(sum / samples);
}

// Google Benchmark's console output, keeping each case's median (or its
// only run when there are no repetitions).
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // With repetitions, the single runs are skipped and only the median aggregate is kept; without
    // them there is no aggregate, so the one run counts. The key is the bare function name,
    // without the suffixes that the library adds for repetitions and aggregates.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                  : run.repetitions <= 1) {
                medians_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& medians() const { return medians_; }

  private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    // synthv1's DSP starts Qt, which needs a display unless told otherwise.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Takes the library's own flags out of argv, so that the check after it sees only what is left
    // over.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::vector<Lv2Case> cases =
        corvane::lv2bench::lv2Cases(CORVANE_MODULE_PATH, CORVANE_LV2_BUNDLE_DIRECTORY);
    std::map<std::string, std::shared_ptr<Player>> players;
    bool failed = false;
    for (const Lv2Case& benchCase : cases) {
        std::string error;
        std::shared_ptr<Player> player = benchCase.open(error);
        if (player == nullptr) {
            std::fprintf(stderr, "%s: %s\n", benchCase.name.c_str(), error.c_str());
            failed = true;
            continue;
        }
        // All notes are sent before the first block is played. chord() must hold at least
        // benchCase.notes entries.
        for (int32_t n = 0; n < benchCase.notes; ++n) {
            player->sendMidi(kNoteOn, corvane::lv2bench::chord()[static_cast<std::size_t>(n)],
                             corvane::lv2bench::kVelocity);
        }
        // The warm-up serves twice: it moves past the start of the notes before anything is timed,
        // and it shows that the case sounds, as a silent plug-in could look fast.
        if (rmsOfBlocks(*player, corvane::lv2bench::kWarmUpSamples) <
            corvane::lv2bench::kSilentRms) {
            std::fprintf(stderr, "%s: silent after its notes started\n", benchCase.name.c_str());
            failed = true;
            continue;
        }
        players[benchCase.name] = player;
        // One iteration yields a block for each voice: a block of 64 samples with 8 voices would
        // count as 512 items.
        const int64_t perRun = int64_t{corvane::lv2bench::kBlock} * benchCase.voices;
        benchmark::RegisterBenchmark(benchCase.name.c_str(), [player,
                                                              perRun](benchmark::State& state) {
            // The library may call this function several times; the player carries on from where
            // the last call left it, with its notes still held.
            for (auto _ : state) {
                escape(player->run(corvane::lv2bench::kBlock));
            }
            state.SetItemsProcessed(state.iterations() * perRun);
        })->Unit(benchmark::kNanosecond);
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The instruments go here, before the libraries they came from unload.
    benchmark::ClearRegisteredBenchmarks();
    benchmark::Shutdown();

    // Per sample and voice.
    std::map<std::string, double> perVoice;
    // Cases that failed to open, were silent or were filtered out on the command line have no
    // median and get no entry.
    for (const Lv2Case& benchCase : cases) {
        const auto found = reporter.medians().find(benchCase.name);
        if (found != reporter.medians().end()) {
            // The median is the time of one block of all voices. With a block of 64 and 8 voices,
            // 5120 ns would give 5120 / 512 = 10 ns.
            perVoice[benchCase.name] =
                found->second / (double{corvane::lv2bench::kBlock} * benchCase.voices);
        }
    }
    std::printf("\n| case | voices | ns per sample and voice | reference | ratio | target |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::vector<std::string> verdicts;
    // Needs perVoice complete, since a case's reference may stand later in the list.
    for (const Lv2Case& benchCase : cases) {
        const auto found = perVoice.find(benchCase.name);
        const auto reference = perVoice.find(benchCase.reference);
        const bool measured = found != perVoice.end();
        const bool compared = measured && reference != perVoice.end();
        // Both sides are per voice, so cases with different voice counts can be compared: 12 ns
        // against 8 ns gives 1.5.
        const double ratio = compared ? found->second / reference->second : 0.0;
        std::string target;
        if (benchCase.target.atMost > 0.0) {
            // A target that could not be compared counts as not met, so a filtered run that leaves
            // out such a case or its reference exits with 1.
            const bool met = compared && ratio <= benchCase.target.atMost;
            failed = failed || !met;
            char line[160];
            std::snprintf(line, sizeof line, "<= %.2f %s", benchCase.target.atMost,
                          !compared ? "NOT MEASURED"
                          : met     ? "met"
                                    : "NOT MET");
            // Copied before line is reused for the verdict.
            target = line;
            if (compared) {
                std::snprintf(line, sizeof line, "%s: %s (%.3fx)", benchCase.target.line.c_str(),
                              met ? "met" : "NOT MET", ratio);
            } else {
                std::snprintf(line, sizeof line, "%s: not measured", benchCase.target.line.c_str());
            }
            // Held back until the table is finished, since text between the rows would break the
            // Markdown.
            verdicts.push_back(line);
        }
        char median[32] = "—";
        char times[32] = "";
        if (measured) {
            std::snprintf(median, sizeof median, "%.3f ns", found->second);
        }
        if (compared) {
            std::snprintf(times, sizeof times, "%.2fx", ratio);
        }
        std::printf("| %s | %d | %s | %s | %s | %s |\n", benchCase.name.c_str(), benchCase.voices,
                    median, benchCase.reference.c_str(), times, target.c_str());
    }
    std::printf("\n");
    for (const std::string& verdict : verdicts) {
        std::printf("%s\n", verdict.c_str());
    }
    return failed ? 1 : 0;
}
