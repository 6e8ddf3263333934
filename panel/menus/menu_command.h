// What a command chosen from the pop-up menus does to the panel's state, and
// what it leaves for the panel to do with its host.
#pragma once

#include <cstdint>

#include "panel/menus/preset_waves.h"
#include "panel/panel_state.h"

namespace corvane {

// The host's part of a command, done in this order.
struct CommandOutcome {
    const PresetWave* preset = nullptr;  // to load onto the pin, then to name
    bool repaint = false;
    bool publish = false;  // the levels or the style changed
};

// Takes the undo snapshot for every id above menu_id::kUndo, then runs the
// command on state; an id that names no command changes nothing more.
CommandOutcome applyMenuCommand(PanelState& state, int32_t command);

// The preset's name as the panel shows it, cut to the room there is.
void takePresetName(PanelState& state, const PresetWave& preset);

}  // namespace corvane
