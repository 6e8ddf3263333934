// corvane-host panel: the editor panel's face as a PNG picture.
#include <string>

#include "cli/commands.h"
#include "cli/loaded_patch.h"
#include "cli/option_values.h"
#include "cli/output_file.h"
#include "cli/png_file.h"
#include "core/panel_menus.h"
#include "core/wave_pairs.h"

namespace corvane::host {
namespace {

// Paints the editor panel in a chosen state and writes it as a PNG. readPanelSettings gathers and
// checks the options before the module is loaded. runPanel then applies them in a fixed order,
// with wave, preset, style and view size all set before the one paint call, so that the picture
// shows them. The note about the result comes last, once the file is written.
constexpr int32_t kDefaultScale = 4;
constexpr int32_t kMaxPanelSide = 1024;  // pixels
constexpr int32_t kStyleCount = 5;       // the items of Mode/Display

// Empty or zero marks an option that was not given. The readers refuse an empty preset and numbers
// below 1, so these marks cannot be mistaken for a user's choice.
struct PanelSettings {
    std::string modulePath;
    bool hasWave = false;
    std::string waveText;
    std::string preset;  // chosen from the Wave menu
    int32_t style = 0;   // 1 to 5, chosen from Mode/Display; 0 leaves it
    int32_t width = 0;   // 0: the size the panel asked for
    int32_t height = 0;
    int32_t scale = kDefaultScale;
    bool quiet = false;
    std::string output;  // "-" for standard output
    EditorDirectory editorDirectory;
};

bool readPanelSettings(const ParsedArguments& arguments, const ProgramContext& context,
                       PanelSettings& settings, std::string& error) {
    if (!readModulePath(arguments, 0, context, settings.modulePath, error)) {
        return false;
    }
    const std::string* output = arguments.value("-o");
    if (output == nullptr || output->empty()) {
        error = "-o: an output file is required";
        return false;
    }
    settings.output = *output;
    settings.quiet = arguments.has("--quiet");
    // The chain stops at the first reader that fails, so error holds that one's message. Options
    // not given keep the defaults set in PanelSettings.
    return readPresetOption(arguments, settings.preset, error) &&
           readWaveOption(arguments, settings.hasWave, settings.waveText, error) &&
           readWholeOption(arguments, "--style", 1, kStyleCount, settings.style, error) &&
           readSizeOption(arguments, "--size", kMaxPanelSide, settings.width, settings.height,
                          error) &&
           readWholeOption(arguments, "--scale", 1, kMaxPngScale, settings.scale, error) &&
           readEditorDirectory(arguments, settings.editorDirectory, error);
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
    if (!loaded.open(settings.modulePath, AudioSettings(), settings.editorDirectory, error)) {
        printError("panel: " + error);
        return kExitFailure;
    }
    Patch& patch = *loaded.patch;
    if (settings.hasWave) {
        // A doubtful wave text is reported but still set, as the play command does with its own.
        const std::string warning = wavePairWarning(settings.waveText);
        if (!warning.empty()) {
            printError("panel: " + warning);
        }
        patch.setShapeText(settings.waveText);
    }
    EditorSession& editor = patch.editor();
    // The preset is loaded before the style is chosen. The address of settings.preset goes in as
    // well, so the note further down prints whatever name the call leaves there.
    if ((!settings.preset.empty() &&
         !loadPreset(editor, settings.preset, error, &settings.preset)) ||
        (settings.style != 0 && !chooseDisplayStyle(editor, settings.style, error))) {
        printError("panel: " + error);
        return kExitFailure;
    }
    // Testing the width is enough: readSizeOption sets both sides or neither.
    if (settings.width > 0) {
        editor.setViewSize(settings.width, settings.height);
    }
    const PanelImage image = editor.paint();
    if (!writePng(settings.output, image, settings.scale, error)) {
        printError("panel: " + error);
        return kExitFailure;
    }
    if (!settings.quiet) {
        const std::string preset =
            settings.preset.empty() ? "" : " (preset '" + settings.preset + "')";
        // Gives the picture's size first, then the panel's: a 150x100 panel at scale 4 makes
        // 600x400 pixels.
        printNote("wrote " + shownOutputName(settings.output) + preset + ": " +
                  std::to_string(image.width * settings.scale) + "x" +
                  std::to_string(image.height * settings.scale) + " pixels (a " +
                  std::to_string(image.width) + "x" + std::to_string(image.height) +
                  " panel at scale " + std::to_string(settings.scale) + ")");
    }
    return kExitSuccess;
}

}  // namespace corvane::host
