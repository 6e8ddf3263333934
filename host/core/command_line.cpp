// Table-driven argument splitting for corvane-host's commands.
#include "core/command_line.h"

#include <algorithm>

namespace corvane::host {
namespace {

// The result points into the caller's table, so it is good only while that vector stays unchanged.
// Names must match exactly, and the first entry with the name wins.
const OptionInfo* findOption(const std::vector<OptionInfo>& options, std::string_view name) {
    for (const OptionInfo& option : options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

bool ParsedArguments::has(std::string_view name) const {
    return value(name) != nullptr;
}

const std::string* ParsedArguments::value(std::string_view name) const {
    for (const auto& option : options) {
        if (option.first == name) {
            return &option.second;
        }
    }
    return nullptr;
}

// Results are appended to what parsed already holds, so callers pass a fresh one. On failure it
// keeps whatever was accepted before the offending word.
bool parseArguments(const std::vector<std::string>& arguments,
                    const std::vector<OptionInfo>& options, std::size_t maxPositionals,
                    ParsedArguments& parsed, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty word or a lone "-" is a positional. Any longer word with a leading dash is
        // looked up as an option, so "-5" and "--" need table entries to be accepted.
        if (argument.size() < 2 || argument[0] != '-') {
            if (parsed.positionals.size() == maxPositionals) {
                error = "unexpected argument '" + argument + "'";
                return false;
            }
            parsed.positionals.push_back(argument);
            // Counts only until an option is stored: "a b --rate 5 c" ends with three positionals,
            // two of them leading.
            if (parsed.options.empty()) {
                parsed.leadingPositionals = parsed.positionals.size();
            }
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without an equals sign this takes the whole word, because substr accepts npos as its
        // length.
        const std::string name = argument.substr(0, equals);
        const OptionInfo* option = findOption(options, name);
        if (option == nullptr) {
            error = "unknown option '" + name + "'";
            return false;
        }
        if (parsed.has(name)) {
            error = "option " + name + " is given twice";
            return false;
        }
        std::string value;
        if (option->valueName.empty()) {
            // "--flag=" is refused too, since the sign itself counts, not the text after it.
            if (equals != std::string::npos) {
                error = "option " + name + " takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            // Only the first equals sign splits: "--name=a=b" gives "a=b", and "--name=" gives an
            // empty value that still counts as given.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next word is taken whatever it looks like, even with a leading dash, and the
            // increment keeps the loop from reading it again.
            value = arguments[++i];
        } else {
            error = "option " + name + " needs a value (" + std::string(option->valueName) + ")";
            return false;
        }
        parsed.options.emplace_back(name, std::move(value));
    }
    return true;
}

bool asksForHelp(const std::vector<std::string>& arguments) {
    // Whole words are compared without the option table, so "--help" counts even where it stands
    // as another option's value.
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument == "--help" || argument == "-h";
    });
}

void printHelp(std::string_view usage, std::string_view summary,
               const std::vector<OptionInfo>& options, std::ostream& out) {
    constexpr std::size_t kHelpColumn = 22;  // where an option's help starts
    out << "usage: " << usage << "\n" << summary << "\n";
    if (options.empty()) {
        return;
    }
    out << "\noptions:\n";
    for (const OptionInfo& option : options) {
        std::string left = std::string(option.name) + " " + std::string(option.valueName);
        // The extra one guarantees a space before the help: "--editor-dir DIR" has 16 characters
        // and is padded to 22, while a left part of 30 grows to 31.
        left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
        out << "  " << left << option.help << "\n";
    }
}

}  // namespace corvane::host
