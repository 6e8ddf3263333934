// Colours as 0x00RRGGBB into the pixel values of a TrueColor visual, by its
// channel masks.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace corvane::lv2 {

class PixelFormat {
  public:
    // A visual of any other class has no masks: isTrueColor() is false.
    explicit PixelFormat(const Visual& visual);
    bool isTrueColor() const { return trueColor_; }
    unsigned long pixel(uint32_t rgb) const;

  private:
    struct Channel {
        unsigned long mask = 0;
        int shift = 0;  // of the mask's lowest bit
        int bits = 0;
    };
    static Channel channel(unsigned long mask);
    static unsigned long place(const Channel& channel, uint32_t value8);

    bool trueColor_;
    Channel red_;
    Channel green_;
    Channel blue_;
};

}  // namespace corvane::lv2
