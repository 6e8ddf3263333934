// The rectangle hit test: USER's PtInRect on Windows, the same rule elsewhere.
#include "platform/drawing_surface.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace corvane::platform {

bool pointInRect(const Rect& rect, Point point) {
#ifdef _WIN32
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    return PtInRect(&area, POINT{point.x, point.y}) != 0;
#else
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y &&
           point.y < rect.bottom;
#endif
}

}  // namespace corvane::platform
