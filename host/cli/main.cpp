// corvane-host: loads a module file as a host does and plays or describes it.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_cleanup.h"
#include "cli/standard_output.h"
#include "core/program_files.h"

int main(int argc, char** argv) {
    corvane::host::installInterruptCleanup();
    corvane::host::watchStandardOutput();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    corvane::host::ProgramContext context;
    context.defaultModulePath = corvane::host::defaultModulePath();
    return corvane::host::runProgram(arguments, context);
}
