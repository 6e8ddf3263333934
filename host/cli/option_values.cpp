// corvane-host's option values: the module, wave texts, presets, sizes.
#include "cli/option_values.h"

#include "cli/line_reader.h"
#include "core/number_text.h"

namespace corvane::host {
namespace {

// Turns parsed options into checked values for the commands. The readers share a contract: false
// comes with a message in error, and an absent option gives true with the outputs untouched, so
// callers set their defaults first. readModulePath differs in filling in the default itself. Wave
// text comes straight from --wave or, through readWaveFile, from a file's first line. There a next
// that returns false but leaves error empty is no failure, so error must be empty on entry.
bool readWaveFile(const std::string& path, std::string& text, std::string& error) {
    LineReader file;
    if (!file.open(path, error) || (!file.next(text, error) && !error.empty())) {
        error = "--wave-file: " + error;
        return false;
    }
    return true;
}

}  // namespace

bool readModulePath(const ParsedArguments& arguments, std::size_t after,
                    const ProgramContext& context, std::string& path, std::string& error) {
    path = context.defaultModulePath;
    // With after 1, a single positional is the SCRIPT and the default module stays; with two, the
    // first is the MODULE.
    if (arguments.positionals.size() <= after) {
        return true;
    }
    // MODULE comes first: anything else before the options is a stray word.
    if (arguments.leadingPositionals == 0) {
        error = "unexpected argument " + quoted(arguments.positionals[0]) +
                " (a MODULE comes right after the command)";
        return false;
    }
    path = arguments.positionals[0];
    return true;
}

bool readPresetOption(const ParsedArguments& arguments, std::string& preset, std::string& error) {
    const std::string* name = arguments.value("--preset");
    if (name == nullptr) {
        return true;
    }
    if (arguments.has("--wave") || arguments.has("--wave-file")) {
        error = "--preset cannot be given with --wave or --wave-file";
        return false;
    }
    // runPanel takes an empty preset to mean that none was chosen, so an empty name must not get
    // through.
    if (name->empty()) {
        error = "--preset: a preset name is required (corvane-host menus --presets lists them)";
        return false;
    }
    preset = *name;
    return true;
}



bool readWaveOption(const ParsedArguments& arguments, bool& hasWave, std::string& text,
                    std::string& error) {
    if (arguments.has("--wave") && arguments.has("--wave-file")) {
        error = "--wave and --wave-file cannot be given together";
        return false;
    }
    if (const std::string* wave = arguments.value("--wave")) {
        // Kept apart from the text, so that --wave with an empty TEXT still counts as given.
        hasWave = true;
        text = *wave;
    }
    if (const std::string* path = arguments.value("--wave-file")) {
        hasWave = true;
        return readWaveFile(*path, text, error);
    }
    return true;
}

bool readSizeOption(const ParsedArguments& arguments, std::string_view name, int32_t maxSide,
                    int32_t& width, int32_t& height, std::string& error) {
    const std::string* text = arguments.value(name);
    if (text == nullptr) {
        return true;
    }
    const std::size_t cross = text->find('x');
    int64_t w = 0;
    int64_t h = 0;
    // For 150x100 cross is 3, which leaves "150" and "100" to parse.
    if (cross == std::string::npos || !parseInteger(text->substr(0, cross), w) ||
        !parseInteger(text->substr(cross + 1), h)) {
        error = std::string(name) + ": " + quoted(*text) + " is not a size like 150x100";
        return false;
    }
    // Compared as 64-bit values, so the casts below cannot cut off a large number.
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        error = std::string(name) + ": " + quoted(*text) + " is out of range (1 to " +
                std::to_string(maxSide) + " pixels a side)";
        return false;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}



}  // namespace corvane::host
