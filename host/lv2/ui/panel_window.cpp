// The panel's window: an XImage of the enlarged face, put up on expose.
#include "lv2/ui/panel_window.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace corvane::lv2 {
namespace {

// Shows the panel's face enlarged by a whole factor in an X window. show keeps the face,
// rebuildImage enlarges it into pixels_, and redraw sends the result, so an expose costs no new
// enlargement and a new size can be served from the kept face. The XImage only borrows the pixels
// of the vector.
constexpr long kPanelEvents =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
// A grab reports by its own mask, not by what the window selected.
constexpr unsigned kHeldEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr uint32_t kBackground = 0x000000;  // around the panel when the window is larger
constexpr int kImageBitsPerPixel = 32;

}  // namespace

// width_ and height_ are computed from scale_, so scale_ has to be declared before them. Until the
// first show there is no image, and redraw does nothing.
PanelWindow::PanelWindow(Display* display, Window parent, int32_t panelWidth, int32_t panelHeight,
                         int32_t scale)
    : display_(display),
      format_(*DefaultVisual(display, DefaultScreen(display))),
      panelWidth_(panelWidth),
      panelHeight_(panelHeight),
      scale_(std::max(scale, 1)),
      width_(panelWidth * scale_),
      height_(panelHeight * scale_) {
    const unsigned long background = format_.pixel(kBackground);
    window_ = XCreateSimpleWindow(display_, parent, 0, 0, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_), 0, background, background);
    XSelectInput(display_, window_, kPanelEvents);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XMapRaised(display_, window_);
    XFlush(display_);
}

PanelWindow::~PanelWindow() {
    holdPointer(false);
    if (image_ != nullptr) {
        image_->data = nullptr;  // the pixels are the vector's
        XDestroyImage(image_);
    }
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

// Rounds down for a positive divisor, where plain division rounds toward zero: -1 by 4 gives -1,
// not 0, so points just before the origin stay apart from those in the first cell.
int32_t PanelWindow::floorDivide(int32_t value, int32_t divisor) {
    const int32_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

void PanelWindow::show(const host::PanelImage& face) {
    face_ = face;
    rebuildImage();
    redraw();
}

void PanelWindow::rebuildImage() {
    if (image_ != nullptr) {
        // XDestroyImage would free the data as well; detached, the vector keeps it and may
        // reallocate below.
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }
    if (face_.width <= 0 || face_.height <= 0) {
        return;
    }
    const int32_t width = face_.width * scale_;
    const int32_t height = face_.height * scale_;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int screen = DefaultScreen(display_);
    image_ = XCreateImage(display_, DefaultVisual(display_, screen),
                          static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0,
                          reinterpret_cast<char*>(pixels_.data()), static_cast<unsigned>(width),
                          static_cast<unsigned>(height), kImageBitsPerPixel, 0);
    if (image_ == nullptr) {
        return;
    }
    const bool direct = image_->bits_per_pixel == kImageBitsPerPixel;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // At scale 3, x from 0 to 2 reads column 0 of the face.
            const unsigned long pixel = format_.pixel(face_.at(x / scale_, y / scale_));
            if (direct) {
                // Our own byte order, which Xlib swaps if the server's differs.
                pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] = static_cast<uint32_t>(pixel);
            } else {
                XPutPixel(image_, x, y, pixel);
            }
        }
    }
}

void PanelWindow::redraw() {
    if (image_ != nullptr) {
        XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, static_cast<unsigned>(image_->width),
                  static_cast<unsigned>(image_->height));
        XFlush(display_);
    }
}

// The size is adopted at once, so the ConfigureNotify that reports it finds nothing changed.
void PanelWindow::resize(int32_t width, int32_t height) {
    XResizeWindow(display_, window_, static_cast<unsigned>(std::max(width, 1)),
                  static_cast<unsigned>(std::max(height, 1)));
    adoptSize(width, height);
}

void PanelWindow::adoptSize(int32_t width, int32_t height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // The largest whole scale that fits both ways: a 300 by 200 panel in 1000 by 500 gets min(3,
    // 2) = 2. Below scale 1 the window cuts the panel off.
    scale_ = std::max(1, std::min(width_ / panelWidth_, height_ / panelHeight_));
    rebuildImage();
    // Wipes what a larger image left outside the new one.
    XClearWindow(display_, window_);
    redraw();
}

void PanelWindow::holdPointer(bool hold) {
    if (hold == holding_) {
        return;
    }
    if (hold) {
        // A refused grab leaves holding_ false, so the next call with true tries again.
        holding_ = XGrabPointer(display_, window_, False, kHeldEvents, GrabModeAsync, GrabModeAsync,
                                None, None, CurrentTime) == GrabSuccess;
    } else {
        XUngrabPointer(display_, CurrentTime);
        holding_ = false;
    }
    XFlush(display_);
}

}  // namespace corvane::lv2
