// The command table, the help texts, and the choice of command.
#include "cli/commands.h"

#include <algorithm>
#include <iostream>

#include "cli/play_script.h"
#include "cli/render_settings.h"
#include "cli/standard_output.h"
#include "live/live_options.h"

namespace corvane::host {
namespace {

// Turns a command line into one call of a command's function. A single table holds each command's
// name, help texts, options, positional limit and function, so lookup, help and parsing all draw
// on the same entry. dispatch picks the entry, answers requests for help before it parses
// anything, and otherwise hands the parsed arguments to the function. Its status then passes
// through finish, which flushes standard output and can turn a success into a failure.
constexpr std::string_view kVersion = "1.0";

// Declared ahead because the table points to it, while its body searches the table.
int runHelp(const ParsedArguments& arguments, const ProgramContext& context);

const std::vector<CommandInfo>& commandTable() {
    // Built on the first call and kept until the program ends, so pointers to its entries stay
    // valid. The option lists of render and live are fetched at that moment too.
    static const std::vector<CommandInfo> table = {
        {"info", "info [MODULE]", "show the module's properties and its pins", {}, 1, runInfo},
        {"render", "render [MODULE] [OPTIONS] -o FILE.wav",
         "play the module and write its output as a 32-bit float WAV file", renderOptions(), 1,
         runRender},
        {"panel",
         "panel [MODULE] [OPTIONS] -o FILE.png",
         "paint the editor panel and write its face as a PNG picture",
         {
             {"-o", "FILE.png", "the file to write (required)"},
             {"--wave", "TEXT", "wave text the host sets on the \"shape\" pin first"},
             {"--wave-file", "FILE", "take the wave text from the first line of FILE"},
             {"--preset", "NAME", "load a preset through the panel's Wave menu (\"Saw 1\")"},
             {"--style", "1..5", "choose a display style through Mode/Display (1 Gradient)"},
             {"--size", "WxH", "paint the panel at this size (default: the size it asks for)"},
             {"--scale", "K", "enlarge each pixel to K x K, 1 to 16 (default 4)"},
             {"--quiet", "", "no line saying what was written"},
         },
         1,
         runPanel},
        {"play",
         "play [MODULE] SCRIPT [--scale K] [--quiet]",
         "replay an editing session on the panel, one action a line (SCRIPT - reads stdin)",
         {
             {"--scale", "K", "enlargement of the pictures that paint lines write (default 4)"},
             {"--quiet", "", "no progress line and no lines saying what was written"},
         },
         2,
         runPlay},
        {"menus",
         "menus [MODULE] [--presets]",
         "print the panel's three pop-up menus as the module builds them",
         {
             {"--presets", "", "print only the presets' names, one a line"},
         },
         1,
         runMenus},
        {"sheet",
         "sheet [MODULE] [--columns N] [--scale K] [--quiet] -o FILE.png",
         "paint the panel with every preset and write them in a grid as one PNG picture",
         {
             {"-o", "FILE.png", "the file to write (required)"},
             {"--columns", "N", "panels a row, 1 to 32 (default 5)"},
             {"--scale", "K", "enlarge each pixel to K x K, 1 to 4 (default 2)"},
             {"--quiet", "", "no progress line and no line saying what was written"},
         },
         1,
         runSheet},
        {"validate",
         "validate [MODULE] [--seed N] [--seconds S] [--quick] [--filter NAME] [--only-failed] "
         "[--in-process] | validate --list",
         "run every robustness check on the module, each in a child process of its own",
         {
             {"--seed", "N", "seed of the random generator (default: from the clock, printed)"},
             {"--seconds", "S", "time limit of each check (default 120, quick 60)"},
             {"--quick", "", "a tenth of the repetitions"},
             {"--filter", "NAME", "only the checks whose names contain NAME"},
             {"--only-failed", "", "print only the lines of failed checks"},
             {"--in-process", "", "run the checks in this process (to debug one)"},
             {"--list", "", "list the checks and stop"},
         },
         1,
         runValidate},
        {"live", "live [MODULE] [OPTIONS]",
         "play the module in a window, through the sound system, from a MIDI or computer keyboard",
         live::liveOptions(), 1, runLive},
        {"help", "help [COMMAND]", "show this help, or a command's options", {}, 1, runHelp},
    };
    return table;
}

// The name must match exactly. Null means that there is no such command, and the caller words the
// message.
const CommandInfo* findCommand(std::string_view name) {
    for (const CommandInfo& command : commandTable()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// The caller picks the stream: standard output when help was asked for, standard error when the
// command was left out.
void printUsage(std::ostream& out) {
    out << "usage: corvane-host COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const CommandInfo& command : commandTable()) {
        out << "  " << command.usage << "\n      " << command.summary << "\n";
    }
    out << "\nMODULE defaults to \"QUL Corvane_B.so\" next to the program. An output FILE of -\n"
           "is standard output. \"corvane-host help COMMAND\" or \"corvane-host COMMAND --help\"\n"
           "lists a command's options; \"corvane-host --version\" shows the version.\n";
}

void printCommandHelp(const CommandInfo& command, std::ostream& out) {
    out << "usage: corvane-host " << command.usage << "\n" << command.summary << "\n";
    if (command.options.empty()) {
        return;
    }
    out << "\noptions:\n";
    for (const OptionInfo& option : command.options) {
        std::string left = std::string(option.name) + " " + std::string(option.valueName);
        // Pads the left column to 22 characters, or to one space past a longer entry, so the help
        // text never touches it. "--wave TEXT" has 11 characters and gets 11 spaces; an entry of
        // 25 gets one.
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        out << "  " << left << option.help << "\n";
    }
    // The play command is recognised by its function, so its list of script actions follows its
    // options even if the table's name for it changes.
    if (command.run == runPlay) {
        out << "\n" << playActionHelp();
    }
}

int runHelp(const ParsedArguments& arguments, const ProgramContext&) {
    if (arguments.positionals.empty()) {
        printUsage(std::cout);
        return kExitSuccess;
    }
    // The parser has already limited this command to one positional, so the first is the only one.
    const CommandInfo* command = findCommand(arguments.positionals[0]);
    if (command == nullptr) {
        printError("unknown command '" + arguments.positionals[0] + "'");
        return kExitUsage;
    }
    printCommandHelp(*command, std::cout);
    return kExitSuccess;
}

// Looks at every argument, even one that stands where an option's value would: "render -o --help"
// shows the help.
bool asksForHelp(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return true;
        }
    }
    return false;
}

// A failed flush means that output was lost, so a success becomes kExitFailure. A command that had
// already failed keeps its own status: 2 stays 2.
int finish(int status) {
    std::string error;
    if (!flushStandardOutput(error)) {
        printError(error);
        return status == kExitSuccess ? kExitFailure : status;
    }
    return status;
}

int dispatch(const std::vector<std::string>& arguments, const ProgramContext& context) {
    if (arguments.empty()) {
        printUsage(std::cerr);
        return kExitUsage;
    }
    // These forms count only as the first argument, and they come before the lookup because the
    // table has no entries for them.
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        printUsage(std::cout);
        return kExitSuccess;
    }
    if (arguments[0] == "--version") {
        std::cout << "corvane-host " << kVersion << "\n";
        return kExitSuccess;
    }
    // The command has to come first: "--quiet render" is refused as the unknown command '--quiet'.
    const CommandInfo* command = findCommand(arguments[0]);
    if (command == nullptr) {
        printError("unknown command '" + arguments[0] + "' (try corvane-host --help)");
        return kExitUsage;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Asked before parsing, so that help appears even when required or valid arguments are
    // lacking. The parser would also refuse "--help", which is not in the options written out in
    // the table.
    if (asksForHelp(rest)) {
        printCommandHelp(*command, std::cout);
        return kExitSuccess;
    }
    ParsedArguments parsed;
    std::string error;
    if (!parseArguments(rest, command->options, command->maxPositionals, parsed, error)) {
        // The command's name goes in front, as in "corvane-host: menus: unknown option '--x'".
        printError(std::string(command->name) + ": " + error);
        return kExitUsage;
    }
    // The function gets arguments whose option names and positional count fit its table entry;
    // what the values mean is left for it to check.
    return command->run(parsed, context);
}

}  // namespace

void printError(std::string_view message) {
    std::cerr << "corvane-host: " << message << std::endl;
}

void printNote(std::string_view message) {
    std::cerr << message << std::endl;
}

// Every way out of dispatch, errors included, passes through the flush.
int runProgram(const std::vector<std::string>& arguments, const ProgramContext& context) {
    return finish(dispatch(arguments, context));
}

}  // namespace corvane::host
