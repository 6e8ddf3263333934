// Reads and range-checks the render command's options.
#include "cli/render_settings.h"

#include "cli/option_values.h"

namespace corvane::host {
// Holds the render command's option table and turns parsed arguments into a RenderSettings. The
// table is built once and also feeds the shorter list for play scripts. Reading stops at the first
// fault, with the reason in error and the settings possibly half filled, so a caller may use them
// only after true. Some checks build on earlier ones: the pitch conflicts are settled before the
// pitch values are read, and the sync limit needs the final sample rate.
const std::vector<OptionInfo>& renderOptions() {
    static const std::vector<OptionInfo> options = {
        {"-o", "FILE.wav", "the file to write (required; - writes to standard output)"},
        {"--wave", "TEXT", "wave text for the \"shape\" pin (default: the pin stays empty)"},
        {"--wave-file", "FILE", "take the wave text from the first line of FILE"},
        {"--preset", "NAME", "load a preset through the panel's Wave menu (\"Saw 1\")"},
        {"--pitch", "P", "constant pitch, a signal value from -1 to 1 (default 0.5 = 440 Hz)"},
        {"--pitch-from", "P", "start of a pitch sweep, changed linearly per block"},
        {"--pitch-to", "P", "end of the pitch sweep"},
        {"--seconds", "S", "duration, above 0 and at most 600 (default 2)"},
        {"--rate", "HZ", "sample rate, 8000 to 384000 (default 48000)"},
        {"--block", "N", "samples per process call, 1 to 8192 (default 64)"},
        {"--mute", "0|1", "the \"Mute\" pin: 1 sounds, 0 writes silence (default 1)"},
        {"--sync-hz", "F", "drive \"Sync\" with a square wave of F Hz (rising through zero)"},
        {"--quiet", "", "no progress line and no summary line (warnings still show)"},
        editorDirectoryOption(),
    };
    return options;
}

// Filters renderOptions() once, on the first call, and keeps the result. A new render option
// therefore shows up in play scripts too unless its name is added to the exclusions here; the
// preset and the editor directory are left out along with the output and the wave.
const std::vector<OptionInfo>& scriptRenderOptions() {
    static const std::vector<OptionInfo> options = [] {
        std::vector<OptionInfo> taken;
        for (const OptionInfo& option : renderOptions()) {
            if (option.name != "-o" && option.name != "--wave" && option.name != "--wave-file" &&
                option.name != "--preset" && option.name != "--editor-dir") {
                taken.push_back(option);
            }
        }
        return taken;
    }();
    return options;
}

bool readRenderSettings(const ParsedArguments& arguments, const ProgramContext& context,
                        RenderSettings& settings, std::string& error) {
    using Limits = RenderLimits;
    if (!readModulePath(arguments, 0, context, settings.modulePath, error)) {
        return false;
    }

    const std::string* output = arguments.value("-o");
    if (output == nullptr || output->empty()) {
        error = "-o: an output file is required";
        return false;
    }
    settings.output = *output;

    // The editor directory is read only when a preset was named, because no panel is opened
    // without one.
    if (!readPresetOption(arguments, settings.preset, error) ||
        !readWaveOption(arguments, settings.hasWave, settings.waveText, error) ||
        (!settings.preset.empty() &&
         !readEditorDirectory(arguments, settings.editorDirectory, error))) {
        return false;
    }
    settings.quiet = arguments.has("--quiet");

    const bool from = arguments.has("--pitch-from");
    const bool to = arguments.has("--pitch-to");
    if (arguments.has("--pitch") && (from || to)) {
        error = "--pitch cannot be given with --pitch-from or --pitch-to";
        return false;
    }
    // A sweep needs both ends, so one end alone is refused rather than paired with a default.
    if (from != to) {
        error = from ? "--pitch-from needs --pitch-to" : "--pitch-to needs --pitch-from";
        return false;
    }
    settings.sweep = from;
    // --pitch and --pitch-from share pitchFrom. They cannot overwrite each other, as the check
    // above refuses the pair, and an option that is absent has to leave the field as it was.
    if (!readDecimalOption(arguments, "--pitch", Limits::kMinPitch, true, Limits::kMaxPitch,
                           settings.pitchFrom, error) ||
        !readDecimalOption(arguments, "--pitch-from", Limits::kMinPitch, true, Limits::kMaxPitch,
                           settings.pitchFrom, error) ||
        !readDecimalOption(arguments, "--pitch-to", Limits::kMinPitch, true, Limits::kMaxPitch,
                           settings.pitchTo, error)) {
        return false;
    }
    // A constant pitch is stored as a sweep with equal ends: --pitch 0.2 gives 0.2 for both
    // pitchFrom and pitchTo.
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
    // Keeps an explicit --mute 1 apart from the default, which has the same value.
    settings.setMute = arguments.has("--mute");

    // A square above half the sample rate has no edges left to find.
    const double nyquist = 0.5 * settings.sampleRate;
    // Has to come after --rate is read: at 48000 Hz the limit is 24000 Hz, at 8000 Hz it is 4000
    // Hz.
    return readDecimalOption(arguments, "--sync-hz", 0.0, false, nyquist, settings.syncHz, error);
}

}  // namespace corvane::host
