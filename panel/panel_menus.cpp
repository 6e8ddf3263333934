// The panel's side of the pop-up menus: the strip menu and the command run
// against the panel's state, with the host requests that they ask for.
#include "panel/menus/context_menu.h"
#include "panel/menus/menu_command.h"
#include "panel/menus/preset_waves.h"
#include "wave_editor_panel.h"

namespace corvane {

int32_t WaveEditorPanel::showContextMenu(ViewRecord& view, int32_t x, int32_t y) {
    return showContextMenu(platform::platformMenus(), view, x, y);
}

int32_t WaveEditorPanel::showContextMenu(platform::MenuSystem& menus, ViewRecord& view, int32_t x,
                                         int32_t y) {
    return showStripMenu(menus, *this, view, x, y, state_);
}

bool WaveEditorPanel::runMenuCommand(int32_t command) {
    const CommandOutcome outcome = applyMenuCommand(state_, command);
    if (outcome.preset != nullptr) {
        loadPreset(outcome.preset->loadId);
        takePresetName(state_, *outcome.preset);
    }
    if (outcome.repaint) {
        requestRepaint();
    }
    return outcome.publish;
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
