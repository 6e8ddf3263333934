// Another X client may destroy the window behind Qt's back (XDestroyWindow);
// Qt keeps running without it. This filter sees the display's own word of
// it and hands it on, so that the host ends as when the window is closed.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

namespace corvane::live {

class WindowDestroyedFilter final : public QAbstractNativeEventFilter {
  public:
    // window: the X window id of the top-level window, as winId() gives it.
    WindowDestroyedFilter(unsigned long window, std::function<void()> destroyed)
        : window_(window), destroyed_(std::move(destroyed)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    unsigned long window_;
    std::function<void()> destroyed_;
};

}  // namespace corvane::live
