// corvane-host's commands: the table that names them and the entry point
// that picks one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"

namespace corvane::host {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the command could not do its work
constexpr int kExitUsage = 2;    // the command line was wrong

struct ProgramContext {
    std::string defaultModulePath;  // next to the program, or the installed one
};

struct CommandInfo {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    std::vector<OptionInfo> options;
    std::size_t maxPositionals;
    int (*run)(const ParsedArguments& arguments, const ProgramContext& context);
    // A command that is a program of its own, found next to this one: it is
    // given the words after the command as they came, and reads them itself.
    std::string_view program = {};
};

// The one-line error format of every command.
void printError(std::string_view message);
// A line of news on standard error (what was written), without the prefix.
void printNote(std::string_view message);

int runInfo(const ParsedArguments& arguments, const ProgramContext& context);
int runRender(const ParsedArguments& arguments, const ProgramContext& context);
int runPanel(const ParsedArguments& arguments, const ProgramContext& context);
int runPlay(const ParsedArguments& arguments, const ProgramContext& context);
int runMenus(const ParsedArguments& arguments, const ProgramContext& context);
int runSheet(const ParsedArguments& arguments, const ProgramContext& context);
// Replaces this process with `program` next to it, given `words`; returns
// only when it cannot start.
int runSiblingProgram(std::string_view command, std::string_view program,
                      const std::vector<std::string>& words);

// arguments: everything after the program name.
int runProgram(const std::vector<std::string>& arguments, const ProgramContext& context);

}  // namespace corvane::host
