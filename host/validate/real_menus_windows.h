// The Windows build's real pop-up menus, answered the way a user would: the
// module tracks them itself (TrackPopupMenu inside its mouse-down) on the
// window the host reports, and a chooser thread answers each one once it is on
// screen: an offered item reached with the arrow keys, Escape, or a click
// outside the menu. Needs a display (Xvfb under wine).
#pragma once

#ifdef _WIN32

#include <corvane/host_callback.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace corvane::validate {

// How the real menus of one call were answered.
struct RealMenuCounts {
    int64_t shown = 0;
    int64_t chosen = 0;          // an offered item, with Return
    int64_t escaped = 0;         // Escape
    int64_t clickedOutside = 0;  // a mouse click away from every pop-up
};

class RealMenus {
  public:
    // The process's one owner window, made and shown on first use; null with
    // a one-line reason when there is no display or no window can be made.
    static RealMenus* get(std::string& why);

    RealMenus(const RealMenus&) = delete;
    RealMenus& operator=(const RealMenus&) = delete;

    // What kEditorRequestWindow answers for the outermost view.
    CorvaneWord window() const;

    // Around one call into the module: the menus it opens meanwhile are
    // answered with choices drawn from `plan`. finishCall waits until the
    // chooser is idle again; false with a reason when a menu could not be
    // answered (it is cancelled then, so that the call returns).
    void startCall(uint64_t plan);
    bool finishCall(RealMenuCounts& counts, std::string& why);

  private:
    explicit RealMenus(void* window);
    void run();

    void* window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> armed_{false};
    bool busy_ = false;
    uint64_t plan_ = 0;
    RealMenuCounts counts_;
    std::string failure_;
    std::thread chooser_;
};

}  // namespace corvane::validate

#endif
