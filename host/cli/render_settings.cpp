// Reads and range-checks the render command's options.
#include "cli/render_settings.h"

#include "cli/option_values.h"

namespace corvane::host {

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

    if (!readWaveOption(arguments, settings.hasWave, settings.waveText, error)) {
        return false;
    }
    if (const std::string* preset = arguments.value("--preset")) {
        if (settings.hasWave) {
            error = "--preset cannot be given with --wave or --wave-file";
            return false;
        }
        settings.preset = *preset;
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
    if (!readDecimalOption(arguments, "--pitch", Limits::kMinPitch, true, Limits::kMaxPitch,
                           settings.pitchFrom, error) ||
        !readDecimalOption(arguments, "--pitch-from", Limits::kMinPitch, true, Limits::kMaxPitch,
                           settings.pitchFrom, error) ||
        !readDecimalOption(arguments, "--pitch-to", Limits::kMinPitch, true, Limits::kMaxPitch,
                           settings.pitchTo, error)) {
        return false;
    }
    if (!settings.sweep) {
        settings.pitchTo = settings.pitchFrom;
    }

    if (!readDecimalOption(arguments, "--seconds", 0.0, false, Limits::kMaxSeconds,
                           settings.seconds, error) ||
        !readWholeOption(arguments, "--rate", Limits::kMinRate, Limits::kMaxRate,
                         settings.sampleRate, error) ||
        !readWholeOption(arguments, "--block", 1, Limits::kMaxBlock, settings.blockSize, error) ||
        !readWholeOption(arguments, "--mute", 0, 1, settings.mute, error)) {
        return false;
    }
    settings.setMute = arguments.has("--mute");

    // A square above half the sample rate has no edges left to find.
    const double nyquist = 0.5 * settings.sampleRate;
    return readDecimalOption(arguments, "--sync-hz", 0.0, false, nyquist, settings.syncHz, error);
}

}  // namespace corvane::host
