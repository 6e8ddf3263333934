// Splits a command's arguments into positionals and options, by a table of
// the options the command knows; the same table gives the option help. The
// one parser of every program of ours.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::host {

// What every program prints for --version, after its name.
inline constexpr std::string_view kProgramVersion = "1.0";

struct OptionInfo {
    std::string_view name;       // "--rate", or "-o"
    std::string_view valueName;  // empty for a flag without a value
    std::string_view help;
};

struct ParsedArguments {
    std::vector<std::string> positionals;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
    std::size_t leadingPositionals = 0;  // the positionals before the first option

    bool has(std::string_view name) const;
    // Null when the option was not given.
    const std::string* value(std::string_view name) const;
};

// Accepts "--name value" and "--name=value". Fails with a one-line message
// naming the argument for unknown options, a missing value, an option given
// twice, or too many positionals.
bool parseArguments(const std::vector<std::string>& arguments,
                    const std::vector<OptionInfo>& options, std::size_t maxPositionals,
                    ParsedArguments& parsed, std::string& error);

// "--help" or "-h" among the words.
bool asksForHelp(const std::vector<std::string>& arguments);

// "usage: USAGE", the summary, and the options one a line.
void printHelp(std::string_view usage, std::string_view summary,
               const std::vector<OptionInfo>& options, std::ostream& out);

}  // namespace corvane::host
