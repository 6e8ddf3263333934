// Runs one check in a child process and reports what became of it: the line
// the child printed, or the crash or hang that ended it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "validate/check.h"
#include "validate/validator.h"

namespace corvane::validate {

struct ChildResult {
    bool passed = false;
    std::string line;  // the result line, as the child printed it or as made here
};

// The exit codes of a child that ran one check in-process.
constexpr int kChildPassed = 0;
constexpr int kChildFailed = 1;
constexpr int kChildCrashed = 3;
constexpr int kChildHung = 4;

using CheckRunner = CheckOutcome (*)(const Check& check, const ValidateOptions& options);

ChildResult runIsolated(const Check& check, const ValidateOptions& options,
                        const ValidatorProgram& program, CheckRunner runner);

// In the process that runs a check itself: a crash or a hang past the time
// limit prints the check's failure line with the step, and ends the process.
void guardThisProcess(const Check& check, const ValidateOptions& options);
void releaseGuard();

}  // namespace corvane::validate
