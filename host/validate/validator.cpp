// The validator run: load the module once, pick the checks, run each one in
// a child process (or here, with --in-process) and sum up.
#include "validate/validator.h"

#include <chrono>
#include <iostream>

#include "core/module_library.h"
#include "core/number_text.h"
#include "validate/check.h"
#include "validate/isolation.h"

namespace corvane::validate {
namespace {

// Null until runValidator has opened the module. runCheck dereferences it without a test, so it
// must be set before a check runs here or in a child.
const host::ModuleEntryPoints* loadedModule = nullptr;

// Each check draws from its own stream, fixed by the run's seed and its name.
uint64_t checkSeed(uint64_t seed, std::string_view name) {
    // FNV-1a over the name's bytes: the result depends on nothing but the name, so the same seed
    // and check give the same stream in a child process as in this one.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : name) {
        // Without the cast, a byte above 0x7F would sign-extend where char is signed and change
        // the upper bits of the hash.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return seed ^ hash;
}

// Each call builds a fresh context, so no outcome carries over between checks. runValidator calls
// it directly with --in-process and otherwise hands it to runIsolated.
CheckOutcome runCheck(const Check& check, const ValidateOptions& options) {
    CheckContext context(loadedModule->getModuleProperties, loadedModule->makeModule,
                         checkSeed(options.seed, check.name), options.quick);
    check.run(context);
    return context.outcome();
}

// The whole list is needed to tell an exact name from a part of one. With checks "midi" and
// "midi-flood", the filter "midi" picks the first alone, while "mid" picks both. Case matters.
bool selected(const Check& check, const ValidateOptions& options,
              const std::vector<Check>& checks) {
    if (options.filter.empty()) {
        return true;
    }
    // An exact name picks that check alone, even where it is part of another's.
    for (const Check& other : checks) {
        if (other.name == options.filter) {
            return check.name == options.filter;
        }
    }
    return check.name.find(options.filter) != std::string_view::npos;
}

}  // namespace

const std::vector<host::OptionInfo>& validateOptions() {
    static const std::vector<host::OptionInfo> options = {
        {"--seed", "N", "seed of the random generator (default: from the clock, printed)"},
        {"--seconds", "S", "time limit of each check (default 120, quick 60)"},
        {"--quick", "", "a tenth of the repetitions"},
        {"--filter", "NAME", "only the checks whose names contain NAME"},
        {"--only-failed", "", "print only the lines of failed checks"},
        {"--in-process", "", "run the checks in this process (to debug one)"},
        {"--list", "", "list the checks and stop"},
    };
    return options;
}

// On false, `options` may already be partly filled (a good --seed before a bad --seconds), so the
// caller must not run with it.
bool parseValidateArguments(const std::vector<std::string>& arguments, ValidateOptions& options,
                            std::string& error) {
    constexpr double kMaxSecondsPerCheck = 86400.0;  // a day
    host::ParsedArguments parsed;
    if (!host::parseArguments(arguments, validateOptions(), 1, parsed, error)) {
        return false;
    }
    // With no MODULE argument the path the caller put in beforehand stands.
    if (!parsed.positionals.empty()) {
        options.modulePath = parsed.positionals[0];
    }
    options.quick = parsed.has("--quick");
    options.onlyFailed = parsed.has("--only-failed");
    options.inProcess = parsed.has("--in-process");
    options.list = parsed.has("--list");
    if (const std::string* filter = parsed.value("--filter")) {
        options.filter = *filter;
    }
    if (const std::string* text = parsed.value("--seed")) {
        int64_t seed = 0;
        // Negative numbers must be refused before the cast below, which would turn -1 into
        // 18446744073709551615.
        if (!host::parseInteger(*text, seed) || seed < 0) {
            error = "--seed takes a whole number of 0 or more";
            return false;
        }
        options.seed = static_cast<uint64_t>(seed);
        // Tells "--seed 0" from no seed at all, since 0 is also the field's initial value.
        options.seedGiven = true;
    }
    if (const std::string* text = parsed.value("--seconds")) {
        double seconds = 0.0;
        // Written as !(seconds > 0.0) so that NaN is refused too; seconds <= 0.0 would let it
        // through.
        if (!host::parseDecimal(*text, seconds) || !(seconds > 0.0) ||
            seconds > kMaxSecondsPerCheck) {
            error = "--seconds takes a number above 0 (at most a day)";
            return false;
        }
        options.secondsPerCheck = seconds;
    }
    return true;
}

int runValidator(const ValidateOptions& given, const ValidatorProgram& program) {
    ValidateOptions options = given;
    const std::vector<Check>& checks = allChecks();
    // Answered before the module is opened, so --list works with no module present.
    if (options.list) {
        for (const Check& check : checks) {
            std::cout << check.name << "  " << check.summary << "\n";
        }
        return kValidatePassed;
    }
    std::vector<const Check*> chosen;
    for (const Check& check : checks) {
        if (selected(check, options, checks)) {
            chosen.push_back(&check);
        }
    }
    if (chosen.empty()) {
        std::cerr << "validate: no check matches '" << options.filter << "' (see --list)\n";
        return kValidateUsage;
    }
    std::string error;
    // Must stay alive until the last check has run, because loadedModule is taken from it.
    const std::unique_ptr<host::ModuleLibrary> library =
        host::ModuleLibrary::open(options.modulePath, error);
    if (library == nullptr) {
        std::cerr << "validate: " << error << "\n";
        return kValidateFailed;
    }
    loadedModule = &library->entryPoints();
    if (!options.seedGiven) {
        // The remainder keeps at most nine digits: a clock count of 1700000000123456789 gives seed
        // 123456789. It is drawn once, so every check shares the printed seed.
        options.seed =
            static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
            1000000000ull;
    }
    if (!options.inProcess) {
        // The flush matters before children are forked: text still in the buffer would be copied
        // into the child and could appear twice.
        std::cout << "validating " << options.modulePath << " with seed " << options.seed
                  << (options.quick ? " (quick)" : "") << std::endl;
    }
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const Check* check : chosen) {
        ChildResult result;
        if (options.inProcess) {
            guardThisProcess(*check, options);
            const CheckOutcome outcome = runCheck(*check, options);
            releaseGuard();
            result.passed = outcome.passed;
            result.line = resultLine(check->name, outcome, options.seed);
        } else {
            result = runIsolated(*check, options, program, runCheck);
        }
        // A skip is known only by how its line begins, so this must match the wording of the
        // result lines; otherwise skips count as passes. A failed result counts as failed whatever
        // its line says.
        const bool wasSkipped = result.line.compare(0, 7, "skipped") == 0;
        if (!result.passed) {
            ++failed;
        } else if (wasSkipped) {
            ++skipped;
        } else {
            ++passed;
        }
        // --only-failed hides lines, but passes and skips still enter the totals.
        if (!options.onlyFailed || !result.passed) {
            std::cout << result.line << std::endl;
        }
    }
    if (options.inProcess && chosen.size() == 1) {
        // A child for one check: its exit code is its result.
        return failed == 0 ? kValidatePassed : kValidateFailed;
    }
    if (skipped > 0) {
        std::cout << skipped << " skipped" << std::endl;
    }
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    // Skips do not fail the run: with every check skipped the result is still kValidatePassed.
    return failed == 0 ? kValidatePassed : kValidateFailed;
}

}  // namespace corvane::validate
