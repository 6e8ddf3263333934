// Each 8-bit channel cut or widened to its mask's width and shifted there.
#include "lv2/ui/pixel_format.h"

namespace corvane::lv2 {

// Reduces each channel mask to a shift and a bit count once, so that pixel() needs only shifts and
// masks for each colour.
PixelFormat::PixelFormat(const Visual& visual)
    : trueColor_(visual.c_class == TrueColor || visual.c_class == DirectColor),
      red_(channel(visual.red_mask)),
      green_(channel(visual.green_mask)),
      blue_(channel(visual.blue_mask)) {}

PixelFormat::Channel PixelFormat::channel(unsigned long mask) {
    Channel result;
    result.mask = mask;
    // The search below for the lowest set bit would find nothing to stop at in a zero mask.
    if (mask == 0) {
        return result;
    }
    while (((mask >> result.shift) & 1u) == 0) {
        ++result.shift;
    }
    while (((mask >> (result.shift + result.bits)) & 1u) != 0) {
        ++result.bits;
    }
    return result;
}

unsigned long PixelFormat::place(const Channel& channel, uint32_t value8) {
    // For mask 0xF800 (shift 11, 5 bits), 0xFF becomes 0xFF >> 3 = 31, and 31 << 11 gives 0xF800.
    const unsigned long value =
        channel.bits >= 8 ? value8 << (channel.bits - 8) : value8 >> (8 - channel.bits);
    return (value << channel.shift) & channel.mask;
}

unsigned long PixelFormat::pixel(uint32_t rgb) const {
    return place(red_, (rgb >> 16) & 0xFFu) | place(green_, (rgb >> 8) & 0xFFu) |
           place(blue_, rgb & 0xFFu);
}

}  // namespace corvane::lv2
