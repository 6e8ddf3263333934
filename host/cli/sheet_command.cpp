// corvane-host sheet: every preset's panel in one picture, in a grid.
#include <algorithm>
#include <string>

#include "cli/commands.h"
#include "cli/loaded_patch.h"
#include "cli/option_values.h"
#include "cli/output_file.h"
#include "cli/png_file.h"
#include "cli/progress_line.h"
#include "core/panel_menus.h"

namespace corvane::host {
namespace {

// Draws the panel once per preset and assembles the pictures into a single PNG. One editor session
// is reused throughout: each preset is loaded into it, painted, and copied into the next grid
// cell, row by row. The whole sheet is held in memory at its unenlarged size, and the scale is
// applied only when the file is written. A preset that fails to load ends the command before any
// output is written.
constexpr int32_t kDefaultColumns = 5;
constexpr int32_t kMaxColumns = 32;
constexpr int32_t kDefaultScale = 2;
constexpr int32_t kMaxSheetScale = 4;        // nineteen panels grow large quickly
constexpr int32_t kGap = 4;                  // pixels around each panel
constexpr uint32_t kSheetColour = 0x303030;  // between the panels

// Copies a panel into the sheet with its top left corner at (left, top). What would pass the right
// or bottom edge is cut off; there is no such check for negative positions, so callers must pass
// offsets of at least 0.
void place(PanelImage& sheet, const PanelImage& panel, int32_t left, int32_t top) {
    for (int32_t y = 0; y < panel.height && top + y < sheet.height; ++y) {
        for (int32_t x = 0; x < panel.width && left + x < sheet.width; ++x) {
            sheet.pixels[static_cast<std::size_t>(top + y) * sheet.width + (left + x)] =
                panel.at(x, y);
        }
    }
}

}  // namespace

int runSheet(const ParsedArguments& arguments, const ProgramContext& context) {
    std::string path;
    const std::string* output = arguments.value("-o");
    int32_t columns = kDefaultColumns;
    int32_t scale = kDefaultScale;
    const bool quiet = arguments.has("--quiet");
    EditorDirectory editorDirectory;
    std::string error;
    // The output name is checked only if the module path was read, so the first fault's message is
    // kept. Both faults are then caught by the test of error below.
    if (readModulePath(arguments, 0, context, path, error) &&
        (output == nullptr || output->empty())) {
        error = "-o: an output file is required";
    }
    if (!error.empty() ||
        !readWholeOption(arguments, "--columns", 1, kMaxColumns, columns, error) ||
        !readWholeOption(arguments, "--scale", 1, kMaxSheetScale, scale, error) ||
        !readEditorDirectory(arguments, editorDirectory, error)) {
        printError("sheet: " + error);
        return kExitUsage;
    }
    LoadedPatch loaded;
    if (!loaded.open(path, AudioSettings(), editorDirectory, error)) {
        printError("sheet: " + error);
        return kExitFailure;
    }
    EditorSession& editor = loaded.patch->editor();
    const std::vector<std::string> names = presetNames(editor);
    if (names.empty()) {
        printError("sheet: the panel's Wave menu offers no presets");
        return kExitFailure;
    }
    // The size is taken once, before any preset is loaded, and sets the cell size for the whole
    // grid.
    const int32_t width = editor.view().width;
    const int32_t height = editor.view().height;
    const auto count = static_cast<int32_t>(names.size());
    // Rounds up, so a partly filled last row still counts: 12 presets in 5 columns give 16 / 5 = 3
    // rows.
    const int32_t rows = (count + columns - 1) / columns;
    // With fewer presets than columns the sheet shrinks to fit them: 3 presets give 3 columns, not
    // 5.
    const int32_t shown = std::min(columns, count);
    PanelImage sheet;
    // One gap follows each panel and one more leads the row: 5 panels 100 pixels wide need 5 * 104
    // + 4 = 524.
    sheet.width = shown * (width + kGap) + kGap;
    sheet.height = rows * (height + kGap) + kGap;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, kSheetColour);
    ProgressLine progress("sheet", quiet);
    for (int32_t i = 0; i < count; ++i) {
        progress.update(i, count);
        if (!loadPreset(editor, names[static_cast<std::size_t>(i)], error)) {
            printError("sheet: " + error);
            return kExitFailure;
        }
        // Preset 7 in 5 columns lands in column 2, row 1, both counted from 0.
        place(sheet, editor.paint(), kGap + (i % columns) * (width + kGap),
              kGap + (i / columns) * (height + kGap));
    }
    progress.clear();
    if (!writePng(*output, sheet, scale, error)) {
        printError("sheet: " + error);
        return kExitFailure;
    }
    if (!quiet) {
        printNote("wrote " + shownOutputName(*output) + ": " + std::to_string(count) +
                  " presets, " + std::to_string(sheet.width * scale) + "x" +
                  std::to_string(sheet.height * scale) + " pixels");
    }
    return kExitSuccess;
}

}  // namespace corvane::host
