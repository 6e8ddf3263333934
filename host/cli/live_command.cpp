// corvane-host live: hands its arguments to corvane-live next to the
// program, which holds the window, the sound system and the MIDI input.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "live/live_options.h"

namespace corvane::host {
namespace {

// Builds an argument list and replaces the running process with the live program. The path to run
// comes from the directory part of the default module path, so the two must sit side by side.
// Options are written back as single words after the positionals, and control returns to the
// caller only when execv fails.
constexpr const char* kLiveProgram = "corvane-live";

bool isFlag(const std::string& name) {
    for (const OptionInfo& option : live::liveOptions()) {
        if (option.name == name) {
            return option.valueName.empty();
        }
    }
    return false;
}

}  // namespace

int runLive(const ParsedArguments& arguments, const ProgramContext& context) {
    const std::string& module = context.defaultModulePath;
    const std::string program = module.substr(0, module.rfind('/') + 1) + kLiveProgram;
    std::vector<std::string> words = {program, context.defaultModulePath};
    words.insert(words.end(), arguments.positionals.begin(), arguments.positionals.end());
    for (const auto& [name, value] : arguments.options) {
        // The value shares its option's word, so one that begins with a dash cannot pass for an
        // option.
        words.push_back(isFlag(name) ? name : name + "=" + value);
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        // argv borrows the strings' own storage, so words must not change from here on.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    printError("live: cannot run " + program + ": " + std::strerror(errno));
    return kExitFailure;
}

}  // namespace corvane::host
