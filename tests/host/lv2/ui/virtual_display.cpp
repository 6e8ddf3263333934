// Xvfb, XTest and the windows on the root.
#include "virtual_display.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace corvane::lv2test {
namespace {

// Runs an X server for a test, sends it input through XTest and reads windows back from it. A
// successful start has to come first, as the other calls use the connection it opens. Each input
// call ends with XSync, so the server has handled the event on return, though the client under
// test may still have to react to it. Screen positions are in root coordinates, so toScreen turns
// a point in a window into one that moveTo or click can take.
const host::milliseconds kStartTimeout(10000);

// A channel of a pixel read through its mask, widened to 8 bits.
uint32_t channel(unsigned long pixel, unsigned long mask) {
    // An empty mask would keep the loop below from ever finding a set bit.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const unsigned long top = mask >> shift;
    // Scales the field's range to 0..255, rounding to nearest. For mask 0xF800 the shift is 11 and
    // top is 31, so a field of 16 gives (4080 + 15) / 31 = 132; an 8-bit field comes out
    // unchanged.
    return static_cast<uint32_t>((((pixel & mask) >> shift) * 255u + top / 2) / top);
}

}  // namespace

bool VirtualDisplay::start(const std::string& logFile, std::string& error) {
    host::ChildSettings settings;
    settings.errorFile = logFile;
    settings.endsWithParent = true;
    // The server writes the number it took to its standard output.
    server_ = std::make_unique<host::ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
                                 "-nolisten", "tcp"},
        settings);
    // With -displayfd the server chooses a free number and writes it once it is ready, so the line
    // serves both as the name and as the signal to connect.
    const std::optional<std::string> number = server_->waitForLine("", kStartTimeout);
    if (!number || number->empty()) {
        error = "Xvfb did not start (see " + logFile + ")";
        return false;
    }
    const std::string name = ":" + *number;
    // Replaces a DISPLAY already set, so that code in this process which opens the default display
    // reaches this server and not the user's.
    setenv("DISPLAY", name.c_str(), 1);
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) {
        error = "no connection to " + name;
        return false;
    }
    int event = 0;
    int base = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &event, &base, &major, &minor)) {
        error = "the display has no XTest";
        return false;
    }
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    // The connection is closed while the server still runs; Xlib's default answer to a lost server
    // is to end the process.
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    server_.reset();
}

void VirtualDisplay::moveTo(int x, int y) {
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void VirtualDisplay::press() {
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XSync(display_, False);
}

void VirtualDisplay::release() {
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

void VirtualDisplay::click(int x, int y) {
    moveTo(x, y);
    press();
    release();
}

void VirtualDisplay::key(unsigned long keysym) {
    // Only the key itself is pressed, without modifiers: XK_A and XK_a press the same key, and
    // neither adds Shift.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void VirtualDisplay::toScreen(Window window, int x, int y, int& screenX, int& screenY) {
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &screenX, &screenY,
                          &child);
}

host::PanelImage VirtualDisplay::picture(Window window, int width, int height) {
    host::PanelImage image;
    // X requires the window to be viewable and the rectangle to lie inside it and on the screen.
    XImage* grabbed = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (grabbed == nullptr) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(grabbed, x, y);
            // Rows go from the top down, so the pixel at x, y ends up at index y * width + x. The
            // masks come from the image, so the code assumes no channel layout.
            image.pixels.push_back(channel(pixel, grabbed->red_mask) << 16 |
                                   channel(pixel, grabbed->green_mask) << 8 |
                                   channel(pixel, grabbed->blue_mask));
        }
    }
    XDestroyImage(grabbed);
    return image;
}

std::vector<Window> VirtualDisplay::children(Window window) {
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    // A window without children gives a null list, which leaves the result empty and nothing to
    // free.
    if (XQueryTree(display_, window, &root, &parent, &list, &count) != 0 && list != nullptr) {
        result.assign(list, list + count);
        XFree(list);
    }
    return result;
}

std::vector<ScreenBox> VirtualDisplay::popupWindows() {
    std::vector<ScreenBox> popups;
    for (Window window : children(DefaultRootWindow(display_))) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
            attributes.override_redirect && attributes.map_state == IsViewable) {
            // The attributes give a position relative to the parent; for these windows that is the
            // root, so it is the place on the screen.
            popups.push_back(
                {window, attributes.x, attributes.y, attributes.width, attributes.height});
        }
    }
    return popups;
}

bool VirtualDisplay::keyboardHeldElsewhere() {
    // Asks by trying: AlreadyGrabbed means another client has the keyboard. A grab that succeeds
    // is given back at once, and the XSync makes sure it is gone before the test goes on.
    const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) {
        XUngrabKeyboard(display_, CurrentTime);
    }
    XSync(display_, False);
    return status == AlreadyGrabbed;
}

}  // namespace corvane::lv2test
