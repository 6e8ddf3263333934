// corvane_lv2_describe MODULE DIRECTORY: loads the module as a host does and
// writes the bundle's Turtle files into DIRECTORY. The presets come from the
// panel's Wave menu: each chosen in turn, and the text the panel writes on
// its pin kept.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/module_library.h"
#include "core/panel_menus.h"
#include "core/patch.h"
#include "core/scratch_directory.h"
#include "lv2/dsp/bundle_description.h"
#include "lv2/dsp/mute_switch.h"

namespace {

using namespace corvane;

int fail(const std::string& message) {
    std::fprintf(stderr, "corvane_lv2_describe: %s\n", message.c_str());
    return 1;
}

std::string pinName(const host::AudioSession& audio, int32_t index) {
    return audio.pins()[static_cast<std::size_t>(index)].name;
}

bool gatherFacts(const host::ModuleLibrary& library, lv2::ModuleFacts& facts, std::string& error) {
    // The panel keeps its wave files in the current directory.
    const host::ScratchDirectory scratch("lv2-describe");
    if (!scratch.ready()) {
        error = "no scratch directory for the panel's files";
        return false;
    }
    const std::unique_ptr<host::Patch> patch =
        host::Patch::create(library.entryPoints(), host::AudioSettings(), error);
    if (patch == nullptr) {
        return false;
    }
    const host::ProductPins& pins = patch->pins();
    error = pins.missing(host::kAllProductPins);
    if (!error.empty()) {
        return false;
    }
    facts.name = library.properties().name;
    const host::AudioSession& audio = patch->audio();
    facts.pitchPin = pinName(audio, pins.pitch);
    facts.syncPin = pinName(audio, pins.sync);
    facts.mutePin = pinName(audio, pins.mute);
    facts.outputPin = pinName(audio, pins.output);
    facts.mutedByDefault =
        lv2::MuteSwitch::read(audio.pins()[static_cast<std::size_t>(pins.mute)]).mutedByDefault;
    for (const std::string& name : host::presetNames(patch->editor())) {
        if (!host::loadPreset(patch->editor(), name, error)) {
            return false;
        }
        facts.presets.push_back({name, patch->shapeText()});
    }
    patch->close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return fail("usage: corvane_lv2_describe MODULE DIRECTORY");
    }
    // The module's path is taken before the scratch directory becomes the current one.
    const std::string directory = std::filesystem::absolute(argv[2]).string();
    std::string error;
    const std::unique_ptr<host::ModuleLibrary> library =
        host::ModuleLibrary::open(std::filesystem::absolute(argv[1]).string(), error);
    if (library == nullptr) {
        return fail(error);
    }
    lv2::ModuleFacts facts;
    if (!gatherFacts(*library, facts, error)) {
        return fail(error);
    }
    for (const lv2::BundleFile& file : lv2::describeBundle(facts)) {
        const std::string path = directory + "/" + file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.text;
        out.close();
        if (!out) {
            return fail("cannot write " + path);
        }
    }
    return 0;
}
