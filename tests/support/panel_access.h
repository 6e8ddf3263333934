// The tests' way into the panel's state and its two publish steps, which the
// host reaches only through the records.
#pragma once

#include "panel/wave_editor_panel.h"

namespace corvane::testing {

class PanelAccess {
  public:
    static PanelState& state(WaveEditorPanel& panel) { return panel.state_; }
    static const PanelState& state(const WaveEditorPanel& panel) { return panel.state_; }
    static WaveText writeScratchWave(WaveEditorPanel& panel) { return panel.writeScratchWave(); }
    static bool reloadScratchWave(WaveEditorPanel& panel, const WaveText& ownText) {
        return panel.reloadScratchWave(ownText);
    }
    static void writeShapeText(WaveEditorPanel& panel, const WaveText& text) {
        panel.writeShapeText(text);
    }
};

inline PanelState& panelState(WaveEditorPanel& panel) {
    return PanelAccess::state(panel);
}
inline const PanelState& panelState(const WaveEditorPanel& panel) {
    return PanelAccess::state(panel);
}

}  // namespace corvane::testing
