// The render command's settings, read and checked from its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "cli/commands.h"
#include "core/editor_directory.h"

namespace corvane::host {

struct RenderLimits {
    static constexpr int64_t kMinRate = 8000;    // Hz; above the highest pitch the module plays
    static constexpr int64_t kMaxRate = 384000;  // Hz
    static constexpr int64_t kMaxBlock = 8192;   // samples
    static constexpr double kMaxSeconds = 600.0;
    static constexpr double kMinPitch = -1.0;  // signal value, -10 V
    static constexpr double kMaxPitch = 1.0;   // signal value, +10 V
};

struct RenderSettings {
    std::string modulePath;
    bool hasWave = false;
    std::string waveText;  // from --wave, or the first line of --wave-file
    std::string preset;    // loaded through the panel's Wave menu
    bool sweep = false;
    double pitchFrom = 0.5;  // signal value; the constant pitch unless sweeping
    double pitchTo = 0.5;
    double seconds = 2.0;
    int32_t sampleRate = 48000;  // Hz
    int32_t blockSize = 64;      // samples
    bool setMute = false;
    int32_t mute = 1;
    double syncHz = 0.0;     // 0: the Sync input stays as it is
    bool resetSync = false;  // without syncHz, put the sync pin back to 0 first
    bool quiet = false;      // no progress line and no summary
    std::string output;      // "-" for standard output
    EditorDirectory editorDirectory;  // entered only to load a preset
};

// Fails with a one-line message naming the option and the value.
bool readRenderSettings(const ParsedArguments& arguments, const ProgramContext& context,
                        RenderSettings& settings, std::string& error);

// The options of the render command, and of a play script's render line
// (all but the module, the output name and the wave).
const std::vector<OptionInfo>& renderOptions();
const std::vector<OptionInfo>& scriptRenderOptions();

}  // namespace corvane::host
