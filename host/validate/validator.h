// The validator's entry: options, the list of checks, and the run that puts
// every check in a child process of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/command_line.h"

namespace corvane::validate {

struct ValidateOptions {
    std::string modulePath;
    uint64_t seed = 0;
    bool seedGiven = false;
    double secondsPerCheck = 0.0;  // 0: the default for the mode
    bool quick = false;
    std::string filter;  // a check runs when its name contains this text
    bool onlyFailed = false;
    bool inProcess = false;
    bool list = false;
};

constexpr double kDefaultSecondsPerCheck = 120.0;
constexpr double kQuickSecondsPerCheck = 60.0;

constexpr int kValidatePassed = 0;
constexpr int kValidateFailed = 1;
constexpr int kValidateUsage = 2;

// The program that runs the validator, so that a Windows build can start
// itself for each check. `childPrefix` are the arguments that come before the
// validator's own.
struct ValidatorProgram {
    std::string path;
    std::vector<std::string> childPrefix;
};

int runValidator(const ValidateOptions& options, const ValidatorProgram& program);

// The validator's options, for its parser and its help.
const std::vector<host::OptionInfo>& validateOptions();

// Reads the validator's own arguments (everything after the program name).
// False with a one-line message for anything it does not know.
bool parseValidateArguments(const std::vector<std::string>& arguments, ValidateOptions& options,
                            std::string& error);

}  // namespace corvane::validate
