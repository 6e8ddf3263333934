// Ratios of each case to its reference, and the targets.
#include "bench/bench_summary.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "bench/bench_cases.h"
#include "oscillator/oscillator_module.h"

namespace corvane::bench {
namespace {

constexpr double kRebuildSpeedUp = 50.0;  // rebuild at least this many times faster
constexpr double kStkSpeedUp = 1.9;       // generate at least this many times faster

// How a ratio is formed and read. faster is the reference's time over the case's, where more is
// better; times is the case's over the reference's, where less is better.
enum class Sense { faster, times };

struct Compared {
    std::string name;
    std::string reference;
    Sense sense;
};

// Lists which case is set against which. The caller stores the list in a map by name, so a later
// entry replaces an earlier one for the same case. An entry whose case or reference did not run
// does no harm, because the lookups by name then find nothing.
std::vector<Compared> comparisons(const std::vector<Measured>& results) {
    std::vector<Compared> list = {
        {"rebuild, preset", "rebuild literal, preset", Sense::faster},
        {"rebuild, all 50", "rebuild literal, all 50", Sense::faster},
        {"open tables", "open tables literal", Sense::faster},
        {kFirstOpenName, "rebuild literal, preset", Sense::faster},
    };
    for (const Measured& result : results) {
        if (!result.comparison.reference.empty()) {
            list.push_back({result.name, result.comparison.reference, Sense::times});
        }
    }
    // These entries give the literal loops and the generate cases their floor even where a result
    // carries no comparison of its own.
    for (float pitch : kPitches) {
        list.push_back({"literal loop, " + pitchName(pitch), floorName(pitch), Sense::times});
    }
    for (int32_t block : kBlockSizes) {
        for (float pitch : kPitches) {
            list.push_back({generateName(block, pitch), floorName(pitch), Sense::times});
        }
    }
    return list;
}

// Gathers the ratios of one target. It starts as met, so a target that no case was checked against
// does not fail the run.
struct Target {
    bool checked = false;
    bool met = true;
    double worst = 0.0;
    std::string worstCase;
};

// Keeps the worst ratio and the case it came from. With higherIsWorse, 1.2, 1.5 and 1.3 leave 1.5.
// The first ratio is taken whatever it is, since the initial 0 would otherwise win whenever lower
// is worse. Whether the target is met is left to the caller.
void note(Target& target, double ratio, const std::string& name, bool higherIsWorse) {
    const bool worse =
        !target.checked || (higherIsWorse ? ratio > target.worst : ratio < target.worst);
    target.checked = true;
    if (worse) {
        target.worst = ratio;
        target.worstCase = name;
    }
}

void printTarget(const char* label, const Target& target, const char* unit) {
    // A target without a single ratio has no worst case to show, so its line is left out.
    if (!target.checked) {
        return;
    }
    std::printf("  %-58s worst %6.2f%s (%s): %s\n", label, target.worst, unit,
                target.worstCase.c_str(), target.met ? "met" : "NOT MET");
}

std::string spreadText(const Measured& result) {
    char text[32] = "";
    // A negative spread marks a single timing; its column stays empty instead of showing 0.0%.
    if (result.spreadPercent >= 0.0) {
        std::snprintf(text, sizeof text, "%.1f%%", result.spreadPercent);
    }
    return text;
}

// Picks the unit by the kind of case: 6144 ns for 4096 samples prints as 1.500 ns/sample, while a
// case timed per run prints 2500 ns as 2.50 us and anything under 1000 ns in ns.
std::string medianText(const Measured& result) {
    char text[64];
    if (result.samplesPerRun > 0) {
        std::snprintf(text, sizeof text, "%9.3f ns/sample",
                      result.nanosecondsPerRun / result.samplesPerRun);
    } else if (result.nanosecondsPerRun >= 1000.0) {
        std::snprintf(text, sizeof text, "%9.2f us", result.nanosecondsPerRun / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "%9.1f ns", result.nanosecondsPerRun);
    }
    return text;
}

// Per sample where the case plays samples (per sample and voice for the
// voices), per run otherwise.
double perSample(const Measured& result) {
    return result.samplesPerRun > 0 ? result.nanosecondsPerRun / result.samplesPerRun
                                    : result.nanosecondsPerRun;
}

// Whether the ratio meets the case's target: "<= 1.6 met", "<= 1.6 NOT MET";
// empty without a target.
std::string verdictText(const Comparison& comparison, double ratio, bool native) {
    if (comparison.atMost <= 0.0) {
        return "";
    }
    char text[32];
    // A native-only target in another build reads "(native)" whatever the ratio is. Otherwise a
    // ratio exactly at the limit still counts as met.
    std::snprintf(text, sizeof text, "<= %.1f %s", comparison.atMost,
                  comparison.nativeOnly && !native ? "(native)"
                  : ratio <= comparison.atMost     ? "met"
                                                   : "NOT MET");
    return text;
}

// The case's time per sample over its reference's.
double timesReference(const Measured& result, const Measured& reference) {
    // A ratio from timings taken side by side goes first; without one, the two medians are divided
    // per sample.
    return result.pairedRatio > 0.0 ? result.pairedRatio : perSample(result) / perSample(reference);
}

}  // namespace

// Indexes the results by name, prints a row for each, then works out the targets from the same
// index. The row and the target of a case both use timesReference, so they show the same ratio.
bool printSummary(const std::string& title, const std::vector<Measured>& results, bool native) {
    // The map points into results, which stays unchanged throughout this function. Of two results
    // with the same name, the later one is found.
    std::map<std::string, const Measured*> byName;
    for (const Measured& result : results) {
        byName[result.name] = &result;
    }
    std::map<std::string, Compared> compared;
    for (const Compared& comparison : comparisons(results)) {
        compared[comparison.name] = comparison;
    }

    std::printf("\n== %s (medians; spread: half the interquartile range)\n", title.c_str());
    std::printf("| %-40s | %18s | %6s | %-34s | %16s | %-16s |\n", "case", "median", "spread",
                "reference", "ratio", "target");
    // Each rule is two characters longer than its column is wide, for the spaces on either side of
    // the text: 42 for 40.
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(20, '-').c_str(),
                std::string(8, '-').c_str(), std::string(36, '-').c_str(),
                std::string(18, '-').c_str(), std::string(18, '-').c_str());
    for (const Measured& result : results) {
        std::string reference;
        std::string verdict;
        char ratioText[32] = "";
        const auto comparison = compared.find(result.name);
        if (comparison != compared.end()) {
            const auto found = byName.find(comparison->second.reference);
            // If the reference was not run, for example because it was filtered out, the
            // reference, ratio and target columns stay empty.
            if (found != byName.end()) {
                reference = comparison->second.reference;
                const double ratio = comparison->second.sense == Sense::faster
                                         ? perSample(*found->second) / perSample(result)
                                         : timesReference(result, *found->second);
                std::snprintf(ratioText, sizeof ratioText,
                              comparison->second.sense == Sense::faster ? "%.1fx faster" : "%.2fx",
                              ratio);
                verdict = verdictText(result.comparison, ratio, native);
            }
        }
        std::printf("| %-40s | %18s | %6s | %-34s | %16s | %-16s |\n", result.name.c_str(),
                    medianText(result).c_str(), spreadText(result).c_str(), reference.c_str(),
                    ratioText, verdict.c_str());
    }

    Target rebuild;
    for (const char* name : {"rebuild, preset", "rebuild, all 50"}) {
        const auto ours = byName.find(name);
        // The index operator would add an empty entry for an unknown name, but both names are in
        // the fixed list of comparisons.
        const auto literal = byName.find(compared[name].reference);
        if (ours != byName.end() && literal != byName.end()) {
            const double ratio =
                literal->second->nanosecondsPerRun / ours->second->nanosecondsPerRun;
            note(rebuild, ratio, name, false);
            // One miss is enough: ratios of 80 and 45 leave a worst of 45 and the target not met,
            // in whichever order they come.
            rebuild.met = rebuild.met && ratio >= kRebuildSpeedUp;
        }
    }
    Target stk;
    for (int32_t block : kBlockSizes) {
        if (block < kSmallestTargetBlock) {
            continue;
        }
        for (float pitch : kPitches) {
            const std::string name = generateName(block, pitch);
            const auto ours = byName.find(name);
            if (ours == byName.end()) {
                continue;
            }
            // The sine is looked up by block size alone, so the generate cases of all pitches at
            // that size are set against the same one. The times are of whole runs, so both cases
            // have to play the same number of samples per run.
            const auto sine = byName.find(stkSineName(block));
            if (sine != byName.end()) {
                const double speedUp =
                    sine->second->nanosecondsPerRun / ours->second->nanosecondsPerRun;
                note(stk, speedUp, name + " vs " + sine->first, false);
                stk.met = stk.met && speedUp >= kStkSpeedUp;
            }
        }
    }
    // The targets that the cases carry, in the order they first appear.
    std::vector<std::string> order;
    std::map<std::string, Target> carried;
    std::map<std::string, bool> reportedOnly;
    for (const Measured& result : results) {
        const Comparison& comparison = result.comparison;
        const auto reference = byName.find(comparison.reference);
        if (comparison.atMost <= 0.0 || reference == byName.end()) {
            continue;
        }
        if (carried.find(comparison.target) == carried.end()) {
            order.push_back(comparison.target);
            // Set by the first case that carries the label, so cases that share a target line have
            // to agree on nativeOnly.
            reportedOnly[comparison.target] = comparison.nativeOnly && !native;
        }
        Target& target = carried[comparison.target];
        const double multiple = timesReference(result, *reference->second);
        note(target, multiple, result.name, true);
        target.met = target.met && multiple <= comparison.atMost;
    }
    std::printf("\ntargets\n");
    printTarget("rebuild at least 50x faster than the literal rebuild", rebuild, "x");
    printTarget("generate at least 1.9x faster than stk SineWave", stk, "x");
    // Without STK cases stk was never checked and still counts as met.
    bool met = rebuild.met && stk.met;
    for (const std::string& label : order) {
        Target& target = carried[label];
        // Shown for information only; the continue keeps it out of the returned result.
        if (reportedOnly[label]) {
            std::printf("  %-58s worst %6.2fx (%s): not a target here\n", label.c_str(),
                        target.worst, target.worstCase.c_str());
            continue;
        }
        printTarget(label.c_str(), target, "x");
        met = met && target.met;
    }
    // This line is printed for the reader and does not enter the returned result.
    constexpr std::size_t kTablesBytes = sizeof(WavetableSet);
    constexpr std::size_t kOneKilobyte = 1024;
    std::printf("  memory of one object: %zu bytes (at most twice the six tables and 1 KB, %zu)\n",
                sizeof(OscillatorModule), 2 * kTablesBytes + kOneKilobyte);
    return met;
}

}  // namespace corvane::bench
