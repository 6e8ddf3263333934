// corvane-host validate: the validator behind the command table.
#include "cli/commands.h"
#include "validate/validator.h"

namespace corvane::host {

int runValidate(const ParsedArguments& arguments, const ProgramContext& context) {
    std::vector<std::string> words = arguments.positionals;
    for (const auto& [name, value] : arguments.options) {
        words.push_back(name);
        if (name == "--seed" || name == "--seconds" || name == "--filter") {
            words.push_back(value);
        }
    }
    validate::ValidateOptions options;
    options.modulePath = context.defaultModulePath;
    std::string error;
    if (!validate::parseValidateArguments(words, options, error)) {
        printError("validate: " + error);
        return kExitUsage;
    }
    // Children are forked here, so the program is never started again.
    validate::ValidatorProgram program;
    program.childPrefix = {"validate"};
    return validate::runValidator(options, program);
}

}  // namespace corvane::host
