// Reads and range-checks the render command's options.
#include "cli/render_settings.h"

#include <fstream>
#include <sstream>

#include "core/number_text.h"

namespace corvane::host {
namespace {

std::string quoted(const std::string& value) {
    return "'" + value + "'";
}

// Range ends for messages: "600", "-1", "24000".
std::string shortNumber(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Leaves the target as it is when the option is absent.
bool readDecimal(const ParsedArguments& arguments, std::string_view name, double low,
                 bool lowIncluded, double high, double& target, std::string& error) {
    const std::string* text = arguments.value(name);
    if (text == nullptr) {
        return true;
    }
    double value = 0.0;
    if (!parseDecimal(*text, value)) {
        error = std::string(name) + ": " + quoted(*text) + " is not a number";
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

bool readWhole(const ParsedArguments& arguments, std::string_view name, int64_t low, int64_t high,
               int32_t& target, std::string& error) {
    const std::string* text = arguments.value(name);
    if (text == nullptr) {
        return true;
    }
    int64_t value = 0;
    if (!parseInteger(*text, value)) {
        error = std::string(name) + ": " + quoted(*text) + " is not a whole number";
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

bool readWaveFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "--wave-file: cannot read " + quoted(path);
        return false;
    }
    std::getline(file, text);
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return true;
}

}  // namespace

bool readRenderSettings(const ParsedArguments& arguments, const ProgramContext& context,
                        RenderSettings& settings, std::string& error) {
    using Limits = RenderLimits;
    settings.modulePath =
        arguments.positionals.empty() ? context.defaultModulePath : arguments.positionals[0];

    const std::string* output = arguments.value("-o");
    if (output == nullptr || output->empty()) {
        error = "-o: an output file is required";
        return false;
    }
    settings.output = *output;

    if (arguments.has("--wave") && arguments.has("--wave-file")) {
        error = "--wave and --wave-file cannot be given together";
        return false;
    }
    if (const std::string* wave = arguments.value("--wave")) {
        settings.hasWave = true;
        settings.waveText = *wave;
    }
    if (const std::string* path = arguments.value("--wave-file")) {
        settings.hasWave = true;
        if (!readWaveFile(*path, settings.waveText, error)) {
            return false;
        }
    }

    const bool from = arguments.has("--pitch-from");
    const bool to = arguments.has("--pitch-to");
    if (arguments.has("--pitch") && (from || to)) {
        error = "--pitch cannot be given with --pitch-from or --pitch-to";
        return false;
    }
    if (from != to) {
        error = from ? "--pitch-from needs --pitch-to" : "--pitch-to needs --pitch-from";
        return false;
    }
    settings.sweep = from;
    if (!readDecimal(arguments, "--pitch", Limits::kMinPitch, true, Limits::kMaxPitch,
                     settings.pitchFrom, error) ||
        !readDecimal(arguments, "--pitch-from", Limits::kMinPitch, true, Limits::kMaxPitch,
                     settings.pitchFrom, error) ||
        !readDecimal(arguments, "--pitch-to", Limits::kMinPitch, true, Limits::kMaxPitch,
                     settings.pitchTo, error)) {
        return false;
    }
    if (!settings.sweep) {
        settings.pitchTo = settings.pitchFrom;
    }

    if (!readDecimal(arguments, "--seconds", 0.0, false, Limits::kMaxSeconds, settings.seconds,
                     error) ||
        !readWhole(arguments, "--rate", Limits::kMinRate, Limits::kMaxRate, settings.sampleRate,
                   error) ||
        !readWhole(arguments, "--block", 1, Limits::kMaxBlock, settings.blockSize, error) ||
        !readWhole(arguments, "--mute", 0, 1, settings.mute, error)) {
        return false;
    }
    settings.setMute = arguments.has("--mute");

    // A square above half the sample rate has no edges left to find.
    const double nyquist = 0.5 * settings.sampleRate;
    if (!readDecimal(arguments, "--sync-hz", 0.0, false, nyquist, settings.syncHz, error)) {
        return false;
    }
    return true;
}

}  // namespace corvane::host
