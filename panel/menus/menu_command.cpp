// The command a pop-up menu chose: undo, a level transformation, a
// display style or a preset, with the undo snapshot taken first; and the
// loading of a preset, which sends its text to the "shape" pin.
#include <cstddef>
#include <cstring>

#include "panel/display_styles.h"
#include "panel/menus/level_transforms.h"
#include "panel/menus/menu_ids.h"
#include "panel/menus/preset_waves.h"
#include "panel/wave_editor_panel.h"

namespace corvane {

bool WaveEditorPanel::runMenuCommand(int32_t command) {
    // Display styles too: an undo right after one gives the same levels back.
    if (command > menu_id::kUndo) {
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            state_.undoLevels[i] = state_.levels[i].level;
        }
        state_.undoAvailable = 1;
    }
    if (command <= menu_id::kDismissed) {
        return false;
    }

    const int32_t style = command - menu_id::kDisplayStyleBase;
    if (const PresetWave* preset = findPresetByCommand(command)) {
        // A preset reaches the pin directly and is not published.
        loadPreset(preset->loadId);
        std::strncpy(state_.presetName, preset->name, sizeof state_.presetName - 1);
        state_.presetName[sizeof state_.presetName - 1] = '\0';
        return false;
    }
    if (command == menu_id::kUndo) {
        for (std::size_t i = 0; i < kHarmonicCount; ++i) {
            state_.levels[i].level = state_.undoLevels[i];
        }
        return true;
    }
    if (const LevelTransform transform = levelTransformFor(command)) {
        transform(state_.levels);
        return true;
    }
    if (style >= kFirstDisplayStyle && style <= kLastDisplayStyle) {
        state_.displayStyle = style;
        requestRepaint();
        return true;
    }
    return false;
}

void WaveEditorPanel::loadPreset(int32_t loadId) {
    const PresetWave* preset = findPresetByLoadId(loadId);
    if (preset == nullptr) {
        return;
    }
    // Not marked as our own write: an echo from the host parses the same text.
    const WaveText text = presetWaveText(*preset);
    writeShapeText(text);
    parseWaveText(state_.levels, text);
}

}  // namespace corvane
