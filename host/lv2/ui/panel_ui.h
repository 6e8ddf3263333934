// One instance of the UI: the module's editor object from the bundle's
// module file, its panel in an X11 window of the UI's own display
// connection, its menus, and the wave to and from the DSP.
#pragma once

#include <X11/Xlib.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <string>

#include "core/editor_session.h"
#include "core/module_library.h"
#include "lv2/ui/panel_window.h"
#include "lv2/ui/popup_menus.h"
#include "lv2/ui/wave_messages.h"

namespace corvane::lv2 {

// What the host gave the UI when it made it.
struct UiHost {
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    LV2_URID_Map* map = nullptr;           // required
    Window parent = 0;                     // 0: the UI's window is a top-level window
    const LV2UI_Resize* resize = nullptr;  // told the window's size
    float scaleFactor = 0.0f;              // 0: none given
};

class PanelUi final : private host::EditorPinListener {
  public:
    static constexpr int32_t kDefaultScale = 4;
    static constexpr int32_t kMaxScale = 16;

    // Null with a one-line reason when the module, the display or the
    // editor object cannot be had.
    static std::unique_ptr<PanelUi> create(const std::string& bundlePath, const UiHost& host,
                                           std::string& error);
    ~PanelUi();
    PanelUi(const PanelUi&) = delete;
    PanelUi& operator=(const PanelUi&) = delete;

    Window window() const { return window_->id(); }

    // Reads the display's events and paints when the panel asked.
    void idle();
    // A message from the DSP: a patch:Set of the wave sets the editor's pin.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // The host's size for the window.
    void resize(int32_t width, int32_t height);

    // The scale of the host's factor, rounded, kDefaultScale without one.
    static int32_t scaleFor(float scaleFactor);

  private:
    struct DisplayCloser {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };

    PanelUi(const UiHost& host, Display* display);
    void editorSetPinText(int32_t pin, const std::string& text) override;
    void handle(const XEvent& event);
    void afterMouse();
    void refreshIfAsked();
    int32_t chooseFromMenu(const host::MenuCopy& menu);
    void send(const LV2_Atom& message);

    UiHost host_;
    std::string editorDirectory_;  // where the editor keeps its files; empty: where the host runs
    // Declared in the order they are made; destroyed the other way round.
    std::unique_ptr<Display, DisplayCloser> display_;
    WaveMessages messages_;
    std::unique_ptr<host::ModuleLibrary> library_;
    std::unique_ptr<PanelWindow> window_;
    std::unique_ptr<PopupMenus> menus_;
    std::unique_ptr<host::EditorSession> editor_;
    // The editor's texts go to the DSP, but not the default it writes on
    // opening (the DSP's own wave is asked for instead), nor the DSP's text
    // back while it is set (arriving_).
    bool sending_ = false;
    const std::string* arriving_ = nullptr;
    bool inMouse_ = false;  // a menu of the mouse event may be open
};

}  // namespace corvane::lv2
