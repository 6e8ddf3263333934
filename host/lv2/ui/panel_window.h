// The panel's X11 window, a child of the host's window: the panel's pixels
// put up enlarged by an integer scale, and the window's pixels back in panel
// pixels.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "core/panel_canvas.h"
#include "lv2/ui/pixel_format.h"

namespace corvane::lv2 {

class PanelWindow {
  public:
    // The window takes the panel's size at the scale; it is mapped at once
    // and paints on its first expose.
    PanelWindow(Display* display, Window parent, int32_t panelWidth, int32_t panelHeight,
                int32_t scale);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    Window id() const { return window_; }
    int32_t scale() const { return scale_; }
    int32_t width() const { return width_; }    // window pixels
    int32_t height() const { return height_; }  // window pixels

    // Keeps the panel's face, enlarged, and puts it up.
    void show(const host::PanelImage& face);
    // Puts up the face it keeps again (an expose).
    void redraw();
    // The host's size for the window: the panel takes the largest whole
    // scale that fits, at least 1, in the window's top-left corner.
    void resize(int32_t width, int32_t height);
    // The same for a size the window already has.
    void adoptSize(int32_t width, int32_t height);

    // A window pixel in panel pixels.
    int32_t panelX(int32_t x) const { return floorDivide(x, scale_); }
    int32_t panelY(int32_t y) const { return floorDivide(y, scale_); }

    // Holds every pointer event for this window (XGrabPointer) or lets go.
    void holdPointer(bool hold);

  private:
    static int32_t floorDivide(int32_t value, int32_t divisor);
    void rebuildImage();

    Display* display_;
    Window window_;
    GC gc_;
    PixelFormat format_;
    int32_t panelWidth_;
    int32_t panelHeight_;
    int32_t scale_;
    int32_t width_;
    int32_t height_;
    host::PanelImage face_;
    std::vector<uint32_t> pixels_;  // the enlarged face, in the image's pixel values
    XImage* image_ = nullptr;       // over pixels_
    bool holding_ = false;
};

}  // namespace corvane::lv2
