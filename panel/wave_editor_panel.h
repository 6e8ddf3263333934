// The editor panel: 31 harmonic bars kept in step with the "shape" pin, drawn
// on the host's surface and edited with the mouse and the pop-up menus.
#pragma once

#include <cstdint>

#include "module/editor_module_base.h"
#include "panel/panel_state.h"
#include "platform/drawing_surface.h"
#include "platform/menu_system.h"
#include "wave/wave_text.h"

namespace corvane {

namespace testing {
class PanelAccess;
}

class WaveEditorPanel : public EditorModuleBase {
  public:
    static constexpr int32_t kPanelWidth = 150;   // pixels, asked of the host
    static constexpr int32_t kPanelHeight = 100;  // pixels

    WaveEditorPanel(HostCallback callback, int32_t hostValue);
    ~WaveEditorPanel() override;

    void open(bool flag) override;
    void paint(CorvaneWord deviceContext, ViewRecord* view) override;
    void mouseDown(ViewRecord* view, int32_t extra, PanelPoint point) override;
    void mouseUp(ViewRecord* view, int32_t extra, PanelPoint point) override;
    void mouseMove(ViewRecord* view, int32_t extra, PanelPoint point) override;
    // Whatever pin the host names, pin 0 is read again.
    void pinChanged(PinRef* pin) override;

    // Draws the whole face; allocates nothing. Sets barWidth.
    void paint(platform::DrawingSurface& surface, const ViewRecord& view);

    // The menu stages of mouseDown, over the functions of panel/menus/: show
    // the pop-up for a click in the menu strip and return the chosen id,
    // menu_id::kDismissed when no menu was shown or none was chosen; then run
    // that command.
    int32_t showContextMenu(ViewRecord& view, int32_t x, int32_t y);
    // The same with the given menus in place of this build's own.
    int32_t showContextMenu(platform::MenuSystem& menus, ViewRecord& view, int32_t x, int32_t y);
    // True when the command changed the levels or the style, which are then
    // to be published.
    bool runMenuCommand(int32_t command);
    // Sends a preset's text on the "shape" pin and takes it into levels.
    void loadPreset(int32_t loadId);
    // Sends levels to the oscillator by way of the scratch file: the write
    // step, then the reload step with the text the write step produced.
    // Returns whether the file gave that text back.
    bool publishWave();

  private:
    // The tests' view of the state and of the two publish steps.
    friend class testing::PanelAccess;

    void requestRepaint();
    WaveText readShapeText();
    void writeShapeText(const WaveText& text);
    void syncFromShapePin();

    // The two wave files in the current directory; every failure is silent.
    void ensureSavedWaveFile();
    // Streams levels into a text, writes it to the scratch file and returns
    // the text, whether or not the file took it.
    WaveText writeScratchWave();
    // Reads the scratch file's first line back. The pin and levels get
    // ownText, the text this panel's write step produced, never what the file
    // holds: a failed write or read, or a file that another panel rewrote in
    // between, cannot change the wave. Returns whether the file gave back
    // ownText.
    bool reloadScratchWave(const WaveText& ownText);

    PanelState state_;
};

}  // namespace corvane
