// corvane-validate: every robustness check on the module, each in a child
// process of its own; run alone or by "corvane-host validate".
#include <iostream>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/program_files.h"
#include "validate/validator.h"

namespace {

constexpr const char* kProgramName = "corvane-validate";

}  // namespace

int main(int argc, char** argv) {
    namespace host = corvane::host;
    namespace validate = corvane::validate;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (host::asksForHelp(arguments)) {
        host::printHelp("corvane-validate [MODULE] [OPTIONS] | corvane-validate --list",
                        "run every robustness check on the module, each in a child process of "
                        "its own",
                        validate::validateOptions(), std::cout);
        std::cout << "\nMODULE defaults to \"" << host::kModuleFileName
                  << "\" next to the program, or the installed one.\n";
        return validate::kValidatePassed;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << kProgramName << " " << host::kProgramVersion << "\n";
        return validate::kValidatePassed;
    }
    validate::ValidateOptions options;
    validate::ValidatorProgram program;
    program.path = host::programFile();
    if (program.path.empty()) {
        program.path = argc > 0 ? argv[0] : kProgramName;
    }
    options.modulePath = host::defaultModulePath();
    std::string error;
    if (!validate::parseValidateArguments(arguments, options, error)) {
        std::cerr << kProgramName << ": " << error << "\n";
        return validate::kValidateUsage;
    }
    // Children are forked (or, on Windows, started from this program's file).
    return validate::runValidator(options, program);
}
