// A virtual X display of the test's own (Xvfb under a number it picks), the
// test's connection to it, and the real input events and pictures a test
// takes through it (XTest, XGetImage).
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/child_process.h"
#include "core/panel_canvas.h"

namespace corvane::lv2test {

// A window's place on the screen.
struct ScreenBox {
    Window window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class VirtualDisplay {
  public:
    static constexpr int kWidth = 1280;  // pixels
    static constexpr int kHeight = 800;  // pixels

    // Starts the server, points DISPLAY at it and connects; false with the
    // reason. Its log goes to logFile.
    bool start(const std::string& logFile, std::string& error);
    ~VirtualDisplay();  // closes the connection and stops the server by its pid

    Display* display() const { return display_; }

    // Real events, as a user's pointer and keyboard make them.
    void moveTo(int x, int y);
    void press();
    void release();
    void click(int x, int y);
    void key(unsigned long keysym);

    // A point of a window on the screen.
    void toScreen(Window window, int x, int y, int& screenX, int& screenY);
    // The window's pixels, 0x00RRGGBB.
    host::PanelImage picture(Window window, int width, int height);
    // The viewable override-redirect windows on the root, bottom to top.
    std::vector<ScreenBox> popupWindows();
    std::vector<Window> children(Window window);
    // Whether another client holds the keyboard.
    bool keyboardHeldElsewhere();

  private:
    std::unique_ptr<host::ChildProcess> server_;
    Display* display_ = nullptr;
};

}  // namespace corvane::lv2test
