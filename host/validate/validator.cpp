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

// Carries out a whole validator run: arguments become options, options choose checks, and each
// check ends as one result line and one count. runValidator sets loadedModule before any check
// starts, because runCheck is passed as a plain function pointer and has no other way to reach the
// module. A forked child inherits that pointer, while a child started anew on Windows comes
// through runValidator again and loads the module itself.
const host::ModuleEntryPoints* loadedModule = nullptr;

// Each check draws from its own stream, fixed by the run's seed and its name.
uint64_t checkSeed(uint64_t seed, std::string_view name) {
    // This is the 64-bit FNV-1a hash, written out because std::hash may differ between libraries.
    // As the result depends on nothing but seed and name, a check run alone draws the same values
    // as in a full run. The cast keeps bytes above 127 from being sign-extended.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return seed ^ hash;
}

CheckOutcome runCheck(const Check& check, const ValidateOptions& options) {
    CheckContext context(loadedModule->getModuleProperties, loadedModule->makeModule,
                         checkSeed(options.seed, check.name), options.quick);
    check.run(context);
    return context.outcome();
}

// With checks "a" and "ab", the filter "a" picks only the first, while "b" picks the second as a
// part of its name. The Windows child depends on the exact match: it gets one check's name as its
// filter, and its exit code stands for that check alone.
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

bool readNumber(const std::string& text, double& value) {
    return host::parseDecimal(text, value);
}

}  // namespace

// Writes into options as it goes, so after a failure they may be partly changed. The error text
// must be empty on entry, since a message already there is kept in place of the general ones.
bool parseValidateArguments(const std::vector<std::string>& arguments, ValidateOptions& options,
                            std::string& error) {
    bool havePath = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        const std::size_t equals = name.find('=');
        // Splits "--seed=5" into "--seed" and "5". Only names starting with "--" are split, so a
        // module path containing "=" stays whole.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        auto takeValue = [&]() {
            if (hasValue) {
                return true;
            }
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            // Moves the outer loop's index on, so the value is not read again as an argument of
            // its own.
            value = arguments[++i];
            return true;
        };
        if (name == "--quick") {
            options.quick = true;
        } else if (name == "--only-failed") {
            options.onlyFailed = true;
        } else if (name == "--in-process") {
            options.inProcess = true;
        } else if (name == "--list") {
            options.list = true;
        } else if (name == "--seed") {
            int64_t seed = 0;
            if (!takeValue() || !host::parseInteger(value, seed) || seed < 0) {
                // Keeps the more exact "needs a value" message if takeValue has set one.
                error = error.empty() ? "--seed takes a whole number of 0 or more" : error;
                return false;
            }
            options.seed = static_cast<uint64_t>(seed);
            options.seedGiven = true;
        } else if (name == "--seconds") {
            double seconds = 0.0;
            // Written as a negated comparison so that NaN is refused too.
            if (!takeValue() || !readNumber(value, seconds) || !(seconds > 0.0) ||
                seconds > 86400.0) {
                error = error.empty() ? "--seconds takes a number above 0 (at most a day)" : error;
                return false;
            }
            options.secondsPerCheck = seconds;
        } else if (name == "--filter") {
            if (!takeValue()) {
                return false;
            }
            options.filter = value;
        } else if (name.size() > 1 && name[0] == '-') {
            // A lone "-" does not get here, as the test asks for more than one character; it is
            // taken as the module path.
            error = "unknown option '" + name + "'";
            return false;
        } else if (!havePath) {
            options.modulePath = name;
            havePath = true;
        } else {
            error = "unexpected argument '" + name + "'";
            return false;
        }
    }
    return true;
}

int runValidator(const ValidateOptions& given, const ValidatorProgram& program) {
    // A copy, because the seed may still have to be filled in.
    ValidateOptions options = given;
    const std::vector<Check>& checks = allChecks();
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
    // The library must outlive the loop below, since loadedModule points into it.
    const std::unique_ptr<host::ModuleLibrary> library =
        host::ModuleLibrary::open(options.modulePath, error);
    if (library == nullptr) {
        std::cerr << "validate: " << error << "\n";
        return kValidateFailed;
    }
    loadedModule = &library->entryPoints();
    if (!options.seedGiven) {
        // Chosen once, before any child starts, so that all checks and the printed lines share one
        // seed. The remainder keeps it below a billion and easy to type again.
        options.seed =
            static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
            1000000000ull;
    }
    // Left out in-process, where the parent takes all the output as the check's result.
    if (!options.inProcess) {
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
        // The outcome has no flag for this in ChildResult, so the start of the line decides. A
        // skipped check counts as such only if it also passed.
        const bool wasSkipped = result.line.compare(0, 7, "skipped") == 0;
        if (!result.passed) {
            ++failed;
        } else if (wasSkipped) {
            ++skipped;
        } else {
            ++passed;
        }
        if (!options.onlyFailed || !result.passed) {
            // endl flushes each line, so the results so far are visible even if a later check ends
            // this process.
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
    return failed == 0 ? kValidatePassed : kValidateFailed;
}

}  // namespace corvane::validate
