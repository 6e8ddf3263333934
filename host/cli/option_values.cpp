// Option values: numbers in range, wave texts, sizes.
#include "cli/option_values.h"

#include <sstream>

#include "cli/line_reader.h"
#include "core/number_text.h"

namespace corvane::host {
namespace {

// Range ends for messages: "600", "-1", "24000".
std::string shortNumber(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

bool readWaveFile(const std::string& path, std::string& text, std::string& error) {
    LineReader file;
    if (!file.open(path, error) || (!file.next(text, error) && !error.empty())) {
        error = "--wave-file: " + error;
        return false;
    }
    return true;
}

// Why a text that failed to scan is no value: "'1e-400' underflows (too close to zero)".
std::string notAValue(const std::string& text, NumberScan scan, const char* kind) {
    switch (scan) {
        case NumberScan::underflows:
            return quoted(text) + " underflows: it is too close to zero to hold";
        case NumberScan::overflows:
            return quoted(text) + " overflows: it is too large to hold";
        default:
            return quoted(text) + " is not " + kind;
    }
}

}  // namespace

std::string quoted(const std::string& value) {
    return "'" + value + "'";
}

bool readModulePath(const ParsedArguments& arguments, std::size_t after,
                    const ProgramContext& context, std::string& path, std::string& error) {
    path = context.defaultModulePath;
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
    if (name->empty()) {
        error = "--preset: a preset name is required (corvane-host menus --presets lists them)";
        return false;
    }
    preset = *name;
    return true;
}

bool readDecimalOption(const ParsedArguments& arguments, std::string_view name, double low,
                       bool lowIncluded, double high, double& target, std::string& error) {
    const std::string* text = arguments.value(name);
    if (text == nullptr) {
        return true;
    }
    double value = 0.0;
    const NumberScan scan = scanDecimal(*text, value);
    if (scan != NumberScan::number) {
        error = std::string(name) + ": " + notAValue(*text, scan, "a number");
        return false;
    }
    if ((lowIncluded ? value < low : value <= low) || value > high) {
        error = std::string(name) + ": " + quoted(*text) + " is out of range (" +
                (lowIncluded ? "" : "above ") + shortNumber(low) + " to " + shortNumber(high) + ")";
        return false;
    }
    target = value;
    return true;
}

bool readWholeOption(const ParsedArguments& arguments, std::string_view name, int64_t low,
                     int64_t high, int32_t& target, std::string& error) {
    const std::string* text = arguments.value(name);
    if (text == nullptr) {
        return true;
    }
    int64_t value = 0;
    const NumberScan scan = scanInteger(*text, value);
    if (scan != NumberScan::number) {
        error = std::string(name) + ": " + notAValue(*text, scan, "a whole number");
        return false;
    }
    if (value < low || value > high) {
        error = std::string(name) + ": " + quoted(*text) + " is out of range (" +
                std::to_string(low) + " to " + std::to_string(high) + ")";
        return false;
    }
    target = static_cast<int32_t>(value);
    return true;
}

bool readWaveOption(const ParsedArguments& arguments, bool& hasWave, std::string& text,
                    std::string& error) {
    if (arguments.has("--wave") && arguments.has("--wave-file")) {
        error = "--wave and --wave-file cannot be given together";
        return false;
    }
    if (const std::string* wave = arguments.value("--wave")) {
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
    if (cross == std::string::npos || !parseInteger(text->substr(0, cross), w) ||
        !parseInteger(text->substr(cross + 1), h)) {
        error = std::string(name) + ": " + quoted(*text) + " is not a size like 150x100";
        return false;
    }
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        error = std::string(name) + ": " + quoted(*text) + " is out of range (1 to " +
                std::to_string(maxSide) + " pixels a side)";
        return false;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

OptionInfo editorDirectoryOption() {
    return {"--editor-dir", "DIR",
            "the editor's wave files go here (default ${XDG_STATE_HOME:-~/.local/state}/corvane)"};
}

bool readEditorDirectory(const ParsedArguments& arguments, EditorDirectory& directory,
                         std::string& error) {
    const std::string* named = arguments.value("--editor-dir");
    if (named != nullptr && named->empty()) {
        error = "--editor-dir: the directory is empty";
        return false;
    }
    return directory.open(named == nullptr ? std::string() : *named, error);
}

}  // namespace corvane::host
