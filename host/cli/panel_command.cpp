// corvane-host panel: the editor panel's face as a PNG picture.
#include <iostream>

#include "cli/commands.h"
#include "cli/loaded_patch.h"
#include "cli/option_values.h"
#include "cli/png_file.h"
#include "core/panel_menus.h"

namespace corvane::host {
namespace {

constexpr int32_t kDefaultScale = 4;
constexpr int32_t kMaxPanelSide = 1024;  // pixels
constexpr int32_t kStyleCount = 5;       // the items of Mode/Display

struct PanelSettings {
    std::string modulePath;
    bool hasWave = false;
    std::string waveText;
    std::string preset;  // chosen from the Wave menu
    int32_t style = 0;   // 1 to 5, chosen from Mode/Display; 0 leaves it
    int32_t width = 0;   // 0: the size the panel asked for
    int32_t height = 0;
    int32_t scale = kDefaultScale;
    std::string output;
};

bool readPanelSettings(const ParsedArguments& arguments, const ProgramContext& context,
                       PanelSettings& settings, std::string& error) {
    settings.modulePath =
        arguments.positionals.empty() ? context.defaultModulePath : arguments.positionals[0];
    const std::string* output = arguments.value("-o");
    if (output == nullptr || output->empty()) {
        error = "-o: an output file is required";
        return false;
    }
    settings.output = *output;
    if (const std::string* preset = arguments.value("--preset")) {
        if (arguments.has("--wave") || arguments.has("--wave-file")) {
            error = "--preset cannot be given with --wave or --wave-file";
            return false;
        }
        settings.preset = *preset;
    }
    return readWaveOption(arguments, settings.hasWave, settings.waveText, error) &&
           readWholeOption(arguments, "--style", 1, kStyleCount, settings.style, error) &&
           readSizeOption(arguments, "--size", kMaxPanelSide, settings.width, settings.height,
                          error) &&
           readWholeOption(arguments, "--scale", 1, kMaxPngScale, settings.scale, error);
}

}  // namespace

int runPanel(const ParsedArguments& arguments, const ProgramContext& context) {
    PanelSettings settings;
    std::string error;
    if (!readPanelSettings(arguments, context, settings, error)) {
        printError("panel: " + error);
        return kExitUsage;
    }
    LoadedPatch loaded;
    if (!loaded.open(settings.modulePath, AudioSettings(), error)) {
        printError("panel: " + error);
        return kExitFailure;
    }
    Patch& patch = *loaded.patch;
    if (settings.hasWave) {
        patch.setShapeText(settings.waveText);
    }
    EditorSession& editor = patch.editor();
    if ((!settings.preset.empty() && !loadPreset(editor, settings.preset, error)) ||
        (settings.style != 0 && !chooseDisplayStyle(editor, settings.style, error))) {
        printError("panel: " + error);
        return kExitFailure;
    }
    if (settings.width > 0) {
        editor.setViewSize(settings.width, settings.height);
    }
    const PanelImage image = editor.paint();
    if (!writePng(settings.output, image, settings.scale, error)) {
        printError("panel: " + error);
        return kExitFailure;
    }
    std::cout << "wrote " << settings.output << ": " << image.width * settings.scale << "x"
              << image.height * settings.scale << " pixels (a " << image.width << "x"
              << image.height << " panel at scale " << settings.scale << ")" << std::endl;
    return kExitSuccess;
}

}  // namespace corvane::host
