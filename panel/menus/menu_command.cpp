// The command a pop-up menu chose: undo, a level transformation, a display
// style or a preset, with the undo snapshot taken first.
#include "panel/menus/menu_command.h"

#include <cstddef>
#include <cstring>

#include "panel/display_styles.h"
#include "panel/menus/level_transforms.h"
#include "panel/menus/menu_ids.h"

namespace corvane {

CommandOutcome applyMenuCommand(PanelState& state, int32_t command) {
    // Display styles too: an undo right after one gives the same levels back.
    if (command > menu_id::kUndo) {
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            state.undoLevels[i] = state.levels[i].level;
        }
        state.undoAvailable = 1;
    }
    if (command <= menu_id::kDismissed) {
        return CommandOutcome{};
    }

    const int32_t style = command - menu_id::kDisplayStyleBase;
    if (const PresetWave* preset = findPresetByCommand(command)) {
        // A preset reaches the pin directly and is not published.
        return CommandOutcome{preset, false, false};
    }
    if (command == menu_id::kUndo) {
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            state.levels[i].level = state.undoLevels[i];
        }
        return CommandOutcome{nullptr, false, true};
    }
    if (const LevelTransform transform = levelTransformFor(command)) {
        transform(state.levels);
        return CommandOutcome{nullptr, false, true};
    }
    if (style >= kFirstDisplayStyle && style <= kLastDisplayStyle) {
        state.displayStyle = style;
        return CommandOutcome{nullptr, true, true};
    }
    return CommandOutcome{};
}

void takePresetName(PanelState& state, const PresetWave& preset) {
    std::strncpy(state.presetName, preset.name, sizeof state.presetName - 1);
    state.presetName[sizeof state.presetName - 1] = '\0';
}

}  // namespace corvane
