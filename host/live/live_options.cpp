// The option table of corvane-live and its checks.
#include "live/live_options.h"

#include <initializer_list>

#include "core/editor_directory.h"
#include "core/option_values.h"

namespace corvane::live {
namespace {

// Turns parsed command-line words into a LiveSettings and refuses values that are off a list or
// out of range. The program passes the table from liveOptions() to both the help printer and the
// parser, and readLiveSettings() then looks up the same names in the parsed result. Text options
// that are absent leave their fields alone, so the caller should pass a fresh LiveSettings whose
// defaults can stand. The limits here are also written out in the table's help texts, so the two
// must change together.
constexpr int32_t kMinRate = 8000;    // Hz
constexpr int32_t kMaxRate = 384000;  // Hz
constexpr int32_t kMinBuffer = 16;    // frames
constexpr int32_t kMaxBuffer = 8192;  // frames
constexpr int32_t kMaxScale = 16;
constexpr double kMaxEnvelopeMs = 10000.0;

// An absent option is a success that leaves target at its default. A given value must match a
// choice exactly, case included. Otherwise target is untouched and error lists the choices joined
// by bars, such as jack|alsa|none|auto.
bool readChoice(const host::ParsedArguments& arguments, std::string_view name,
                std::initializer_list<std::string_view> choices, std::string& target,
                std::string& error) {
    const std::string* value = arguments.value(name);
    if (value == nullptr) {
        return true;
    }
    for (std::string_view choice : choices) {
        if (*value == choice) {
            target = *value;
            return true;
        }
    }
    std::string list;
    for (std::string_view choice : choices) {
        list += (list.empty() ? "" : "|") + std::string(choice);
    }
    error = std::string(name) + ": " + host::quoted(*value) + " is not one of " + list;
    return false;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. An option added here has no effect until readLiveSettings() reads it under the same
// spelling. An empty value name marks a switch, which is read with has() instead of value().
const std::vector<host::OptionInfo>& liveOptions() {
    static const std::vector<host::OptionInfo> options = {
        {"--audio", "SYSTEM", "jack, alsa, pulse, none or auto (default auto)"},
        {"--device", "NAME", "the output device (default: the system's default output)"},
        {"--rate", "HZ", "sample rate, 8000 to 384000 (default: the device's own)"},
        {"--buffer", "N", "frames a callback, 16 to 8192 (default 128)"},
        {"--midi", "SYSTEM", "jack, alsa, none or auto (default auto)"},
        {"--midi-port", "NAME", "connect to this MIDI port (default: open a port of our own)"},
        {"--scale", "K", "enlarge each panel pixel to K x K, 1 to 16 (default 4)"},
        {"--attack", "MS", "the host's attack time, 0 to 10000 (default 5)"},
        {"--release", "MS", "the host's release time, 0 to 10000 (default 20)"},
        {"--drone", "", "play without a note held"},
        {"--sync", "",
         "square at the note's frequency into Sync, held at the module's top, 7040 Hz; the mod "
         "wheel raises the pitch"},
        {"--preset", "NAME", "load a preset through the panel's Wave menu first (\"Saw 1\")"},
        host::editorDirectoryOption(),
    };
    return options;
}

bool readLiveSettings(const host::ParsedArguments& arguments, const std::string& defaultModulePath,
                      LiveSettings& settings, std::string& error) {
    settings.modulePath =
        arguments.positionals.empty() ? defaultModulePath : arguments.positionals[0];
    if (const std::string* device = arguments.value("--device")) {
        settings.device = *device;
    }
    if (const std::string* port = arguments.value("--midi-port")) {
        settings.midiPort = *port;
    }
    if (const std::string* preset = arguments.value("--preset")) {
        settings.preset = *preset;
    }
    if (const std::string* directory = arguments.value("--editor-dir")) {
        settings.editorDirectory = *directory;
    }
    settings.drone = arguments.has("--drone");
    settings.sync = arguments.has("--sync");
    // The chain stops at the first wrong option, so error describes that one, while the fields
    // read before it are already changed; settings should not be used after a false return. The
    // default rate of 0, meaning the device's own, lies below kMinRate and therefore stands for an
    // option that wasn't given.
    return readChoice(arguments, "--audio", {"jack", "alsa", "pulse", "none", "auto"},
                      settings.audioSystem, error) &&
           readChoice(arguments, "--midi", {"jack", "alsa", "none", "auto"}, settings.midiSystem,
                      error) &&
           host::readWholeOption(arguments, "--rate", kMinRate, kMaxRate, settings.rate, error) &&
           host::readWholeOption(arguments, "--buffer", kMinBuffer, kMaxBuffer, settings.buffer,
                                 error) &&
           host::readWholeOption(arguments, "--scale", 1, kMaxScale, settings.scale, error) &&
           host::readDecimalOption(arguments, "--attack", 0.0, true, kMaxEnvelopeMs,
                                   settings.attackMs, error) &&
           host::readDecimalOption(arguments, "--release", 0.0, true, kMaxEnvelopeMs,
                                   settings.releaseMs, error);
}

}  // namespace corvane::live
