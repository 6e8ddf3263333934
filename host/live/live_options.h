// corvane-live: its options, and the settings read from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/command_line.h"

namespace corvane::live {

struct LiveSettings {
    std::string modulePath;
    std::string audioSystem = "auto";  // jack, alsa, pulse, none or auto
    std::string device;                // empty: the system's default output
    int32_t rate = 0;                  // Hz; 0: the device's own rate
    int32_t buffer = 128;              // frames a callback
    std::string midiSystem = "auto";   // jack, alsa, none or auto
    std::string midiPort;              // empty: a port of our own for others to connect to
    int32_t scale = 4;                 // screen pixels a panel pixel
    double attackMs = 5.0;
    double releaseMs = 20.0;
    bool drone = false;
    bool sync = false;
    std::string preset;  // chosen from the Wave menu before playing
    std::string editorDirectory;  // empty: the per-user state directory
};

const std::vector<host::OptionInfo>& liveOptions();

// False with a one-line reason for a wrong command line.
bool readLiveSettings(const host::ParsedArguments& arguments, const std::string& defaultModulePath,
                      LiveSettings& settings, std::string& error);

}  // namespace corvane::live
