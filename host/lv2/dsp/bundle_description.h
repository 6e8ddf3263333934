// The bundle's Turtle files, written from what the module says of itself:
// its name, the names of its pins, its switch's default and its preset waves.
#pragma once

#include <string>
#include <vector>

namespace corvane::lv2 {

struct PresetWave {
    std::string name;  // as the Wave menu spells it
    std::string text;  // the wave text the panel writes for it
};

struct ModuleFacts {
    std::string name;  // getModuleProperties
    // The audio object's pin names, for the ports that stand for them.
    std::string pitchPin;
    std::string syncPin;
    std::string mutePin;
    std::string outputPin;
    bool mutedByDefault = false;
    std::vector<PresetWave> presets;
};

// The files, by name in the bundle, with their text.
struct BundleFile {
    std::string name;
    std::string text;
};

std::vector<BundleFile> describeBundle(const ModuleFacts& facts);

// A preset's URI: the plug-in's, with "#preset-" and the name in lower case,
// each run of other characters than letters and digits one "-".
std::string presetUri(const std::string& name);

}  // namespace corvane::lv2
