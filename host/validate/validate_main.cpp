// corvane-validate: the validator alone, for builds without corvane-host.
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "validate/validator.h"

namespace {

// Starts the validator from the command line. A request for help is answered first, wherever it
// stands among the arguments. Otherwise the module beside the program becomes the default, and
// parsing comes after that so a path on the command line can replace it. The result of the run is
// the exit code.
constexpr const char* kModuleFileName = "QUL Corvane_B.sem";

std::string programPath(const char* argument0) {
#ifdef _WIN32
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that did not fit returns the full buffer size, so only a smaller length is a whole
    // path; otherwise argv[0] has to do.
    if (length > 0 && length < MAX_PATH) {
        return std::string(path, length);
    }
#endif
    return argument0 != nullptr ? argument0 : "corvane-validate";
}

std::string besideProgram(const std::string& program, const char* file) {
    const std::size_t slash = program.find_last_of("/\\");
    // The slash is kept: "bin/tool" gives "bin/" plus the file name, and a bare "tool" gives the
    // file name alone.
    return slash == std::string::npos ? std::string(file) : program.substr(0, slash + 1) + file;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::cout << "usage: corvane-validate [MODULE] [--seed N] [--seconds S] [--quick] "
                         "[--filter NAME] [--only-failed] [--in-process]\n"
                         "       corvane-validate --list\n";
            return 0;
        }
    }
    corvane::validate::ValidateOptions options;
    corvane::validate::ValidatorProgram program;
    program.path = programPath(argc > 0 ? argv[0] : nullptr);
    options.modulePath = besideProgram(program.path, kModuleFileName);
    std::string error;
    if (!corvane::validate::parseValidateArguments(arguments, options, error)) {
        std::cerr << "corvane-validate: " << error << "\n";
        return corvane::validate::kValidateUsage;
    }
    return corvane::validate::runValidator(options, program);
}
