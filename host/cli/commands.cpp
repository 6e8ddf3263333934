// The command table, the help texts, and the choice of command.
#include "cli/commands.h"

#include <algorithm>
#include <iostream>

#include "cli/option_values.h"
#include "cli/play_script.h"
#include "cli/render_settings.h"
#include "cli/standard_output.h"
#include "core/program_files.h"

namespace corvane::host {
namespace {

// Turns the words after the program name into one command call and an exit status. runProgram
// passes them to dispatch, which looks the first word up in a static table and then hands the rest
// untouched to a sibling program, prints help, or parses them by the entry's options and calls its
// run function. Usage text, command help and parsing read the same table, so they stay in step.
// Last, finish flushes standard output and can turn a success into a failure.
int runHelp(const ParsedArguments& arguments, const ProgramContext& context);

// Built on the first call and never changed, so pointers to its entries stay valid while the
// program runs. An entry has either a run function or a program name; where run is null, callers
// must test program first. The order here is the order of the usage text.
const std::vector<CommandInfo>& commandTable() {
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
             editorDirectoryOption(),
         },
         1,
         runPanel},
        {"play",
         "play [MODULE] SCRIPT [--scale K] [--quiet]",
         "replay an editing session on the panel, one action a line (SCRIPT - reads stdin)",
         {
             {"--scale", "K", "enlargement of the pictures that paint lines write (default 4)"},
             {"--quiet", "", "no progress line and no lines saying what was written"},
             editorDirectoryOption(),
         },
         2,
         runPlay},
        {"menus",
         "menus [MODULE] [--presets]",
         "print the panel's three pop-up menus as the module builds them",
         {
             {"--presets", "", "print only the presets' names, one a line"},
             editorDirectoryOption(),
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
             editorDirectoryOption(),
         },
         1,
         runSheet},
        {"validate", "validate [MODULE] [OPTIONS] | validate --list",
         "run every robustness check on the module, each in a child process of its own",
         {}, 0, nullptr, "corvane-validate"},
        {"live", "live [MODULE] [OPTIONS]",
         "play the module in a window, through the sound system, from a MIDI or computer keyboard",
         {}, 0, nullptr, "corvane-live"},
        {"help", "help [COMMAND]", "show this help, or a command's options", {}, 1, runHelp},
    };
    return table;
}

// Matches the whole name, case included, so "ren" does not find "render". Null when there is none;
// otherwise the pointer is into the static table and is not the caller's to free.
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
    out << "\nMODULE defaults to \"" << kModuleFileName
        << "\" next to the program, else the installed one in\n"
           "../lib/corvane/ from it. An output FILE of - is standard output. The commands that\n"
           "make the editor run it in ${XDG_STATE_HOME:-~/.local/state}/corvane, where it keeps\n"
           "its wave files, or in the directory --editor-dir DIR names. \"live\" and \"validate\"\n"
           "start corvane-live and corvane-validate next to this program.\n"
           "\"corvane-host help COMMAND\" or \"corvane-host COMMAND --help\" lists a command's\n"
           "options; \"corvane-host --version\" shows the version.\n";
}

void printCommandHelp(const CommandInfo& command, std::ostream& out) {
    printHelp("corvane-host " + std::string(command.usage), command.summary, command.options, out);
    // Told by its function rather than its name, play alone gets the list of script actions after
    // its options.
    if (command.run == runPlay) {
        out << "\n" << playActionHelp();
    }
}

int runHelp(const ParsedArguments& arguments, const ProgramContext&) {
    if (arguments.positionals.empty()) {
        printUsage(std::cout);
        return kExitSuccess;
    }
    const CommandInfo* command = findCommand(arguments.positionals[0]);
    if (command == nullptr) {
        printError("unknown command '" + arguments.positionals[0] + "'");
        return kExitUsage;
    }
    // These entries carry no options of their own, so the program itself is asked for its help.
    // The call returns only when that program cannot start, and its result is then the exit
    // status.
    if (!command->program.empty()) {
        return runSiblingProgram(command->name, command->program, {"--help"});
    }
    printCommandHelp(*command, std::cout);
    return kExitSuccess;
}

// Buffered output may fail only when it is flushed, for example on a full disk, so success is not
// settled before this. An earlier failure keeps its own status: a usage error stays 2 even if the
// flush fails too.
int finish(int status) {
    std::string error;
    if (!flushStandardOutput(error)) {
        printError(error);
        return status == kExitSuccess ? kExitFailure : status;
    }
    return status;
}

int dispatch(const std::vector<std::string>& arguments, const ProgramContext& context) {
    // Has to come first, since the tests below read arguments[0].
    if (arguments.empty()) {
        printUsage(std::cerr);
        return kExitUsage;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        printUsage(std::cout);
        return kExitSuccess;
    }
    if (arguments[0] == "--version") {
        std::cout << "corvane-host " << kProgramVersion << "\n";
        return kExitSuccess;
    }
    const CommandInfo* command = findCommand(arguments[0]);
    if (command == nullptr) {
        printError("unknown command '" + arguments[0] + "' (try corvane-host --help)");
        return kExitUsage;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Comes before the help test and the parser, so that the sibling gets every word, --help
    // included, and so that the null run of such an entry is never called.
    if (!command->program.empty()) {
        return runSiblingProgram(command->name, command->program, rest);
    }
    // Looked for ahead of parsing, so a command's help can be had even when its other words would
    // be refused.
    if (asksForHelp(rest)) {
        printCommandHelp(*command, std::cout);
        return kExitSuccess;
    }
    ParsedArguments parsed;
    std::string error;
    if (!parseArguments(rest, command->options, command->maxPositionals, parsed, error)) {
        printError(std::string(command->name) + ": " + error);
        return kExitUsage;
    }
    // Sibling programs have left by now, and each remaining entry of the table has a run function.
    return command->run(parsed, context);
}

}  // namespace

// Goes to standard error, which keeps messages out of an output file that is sent to standard
// output with "-o -".
void printError(std::string_view message) {
    std::cerr << "corvane-host: " << message << std::endl;
}

void printNote(std::string_view message) {
    std::cerr << message << std::endl;
}

int runProgram(const std::vector<std::string>& arguments, const ProgramContext& context) {
    // dispatch runs to its end before finish flushes, so whatever the command printed is covered.
    // When a sibling program takes over the process, finish is not reached.
    return finish(dispatch(arguments, context));
}

}  // namespace corvane::host
