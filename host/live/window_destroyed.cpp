// The display's DestroyNotify for the window, among the events Qt reads.
#include "live/window_destroyed.h"

#include <xcb/xcb.h>

#include <QByteArray>

namespace corvane::live {
namespace {

constexpr uint8_t kEventCodeMask = 0x7f;  // the top bit marks a sent event

}  // namespace

bool WindowDestroyedFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & kEventCodeMask) == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (destroyed->window == window_) {
            destroyed_();
        }
    }
    return false;
}

}  // namespace corvane::live
