// corvane-host: loads a module file as a host does and plays or describes it.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_cleanup.h"
#include "cli/standard_output.h"

namespace {

constexpr const char* kModuleFileName = "QUL Corvane_B.so";

// The module is looked for next to the program, wherever it is run from.
std::string defaultModulePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return kModuleFileName;
    }
    std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return program.substr(0, slash + 1) + kModuleFileName;
}

}  // namespace

int main(int argc, char** argv) {
    corvane::host::installInterruptCleanup();
    corvane::host::watchStandardOutput();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    corvane::host::ProgramContext context;
    context.defaultModulePath = defaultModulePath();
    return corvane::host::runProgram(arguments, context);
}
