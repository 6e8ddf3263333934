// The owner window and the chooser thread for the real pop-up menus. The
// chooser finds the pop-ups of this process by their window class, reads
// their items with GetMenuItemInfo and answers with posted keys or a click
// sent as real input.
#ifdef _WIN32

#include "validate/real_menus_windows.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <vector>

#include "core/popup_windows.h"
#include "validate/random.h"

namespace corvane::validate {
namespace {

using host::OpenPopup;
using host::openPopups;
using host::pressKey;
using Clock = std::chrono::steady_clock;

// Plays the user for the module's pop-up menus. The thread of the check brackets each call with
// startCall and finishCall; while the module's menu holds that thread, a detached chooser thread
// looks for pop-ups and answers them. startCall hands over a plan, the seed for the choices of one
// Answering, and arms the chooser; finishCall disarms it, waits until it is idle and collects
// counts and failure. mutex_ guards what is handed over, while armed_ is also read without it, so
// that the chooser's loops can stop early.
constexpr auto kPoll = std::chrono::milliseconds(2);
constexpr auto kMenuTimeout = std::chrono::seconds(10);  // for a pop-up to come or go
// For a key to move the highlight: long enough that a busy machine never
// sees a press as lost and sends another, which would step past the item.
constexpr auto kKeyTimeout = std::chrono::seconds(10);
constexpr int kMaxKeyPresses = 64;
// Items below the eighth level are not collected, which also ends the recursion if a menu contains
// itself.
constexpr int kMaxDepth = 8;
constexpr char kOwnerClass[] = "CorvaneValidateMenuOwner";
constexpr int kOwnerLeft = 0;      // screen pixels
constexpr int kOwnerTop = 0;       // screen pixels
constexpr int kOwnerWidth = 160;   // pixels
constexpr int kOwnerHeight = 120;  // pixels
constexpr int kClickInset = 2;     // pixels from the screen's edge
// Absolute mouse input runs from 0 to 65535 across the primary screen, whatever its size in
// pixels.
constexpr int kAbsoluteSpan = 65535;
// Out of 100: Escape below the first, a click outside below the second, an
// offered item otherwise.
constexpr int64_t kEscapeBelow = 20;
// Rolls 0 to 19 press Escape, 20 to 34 click outside and 35 to 99 choose an item: 20, 15 and 65
// percent.
constexpr int64_t kClickOutsideBelow = 35;

struct ItemState {
    bool exists = false;
    bool selectable = false;  // neither a divider nor grayed
    bool highlighted = false;
    HMENU submenu = nullptr;
};

ItemState itemState(HMENU menu, int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    ItemState state;
    // TRUE makes position an index and not a command id. A failed query, as for a menu destroyed
    // meanwhile, gives the default state, which is not selectable.
    if (GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) == 0) {
        return state;
    }
    state.exists = true;
    state.selectable =
        (info.fType & MFT_SEPARATOR) == 0 && (info.fState & (MFS_GRAYED | MFS_DISABLED)) == 0;
    state.highlighted = (info.fState & MFS_HILITE) != 0;
    state.submenu = info.hSubMenu;
    return state;
}

int highlightedPosition(HMENU menu) {
    // The count is -1 for an invalid menu, so the loop does not run and the answer is the same as
    // for no highlight.
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        if (itemState(menu, position).highlighted) {
            return position;
        }
    }
    return -1;
}

// Every offered item as the positions leading to it through the submenus.
void collectPaths(HMENU menu, std::vector<int>& prefix, std::vector<std::vector<int>>& paths) {
    if (static_cast<int>(prefix.size()) >= kMaxDepth) {
        return;
    }
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const ItemState state = itemState(menu, position);
        if (!state.selectable) {
            continue;
        }
        // prefix is the way to the current item and is restored after each one. Item 2 of the
        // submenu at position 5 becomes {5, 2}; the item that opens the submenu gives no path of
        // its own.
        prefix.push_back(position);
        if (state.submenu != nullptr) {
            collectPaths(state.submenu, prefix, paths);
        } else {
            paths.push_back(prefix);
        }
        prefix.pop_back();
    }
}

// A point on the screen that no pop-up covers, clicked as real mouse input.
bool clickOutside(const std::vector<OpenPopup>& popups) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The top left corner is tried last; the owner window lies there.
    const POINT corners[] = {{width - 1 - kClickInset, height - 1 - kClickInset},
                             {kClickInset, height - 1 - kClickInset},
                             {width - 1 - kClickInset, kClickInset},
                             {kClickInset, kClickInset}};
    for (const POINT& point : corners) {
        bool covered = false;
        for (const OpenPopup& popup : popups) {
            RECT area{};
            covered = covered || (GetWindowRect(popup.window, &area) && PtInRect(&area, point));
        }
        // A size of 1 would make width - 1 or height - 1 zero, and both are divisors below.
        if (covered || width < 2 || height < 2) {
            continue;
        }
        INPUT inputs[3] = {};
        for (INPUT& input : inputs) {
            input.type = INPUT_MOUSE;
            // On a screen 1024 pixels wide, x = 1021 becomes 1021 * 65535 / 1023 = 65406.
            input.mi.dx = point.x * kAbsoluteSpan / (width - 1);
            input.mi.dy = point.y * kAbsoluteSpan / (height - 1);
        }
        inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
        return SendInput(3, inputs, sizeof(INPUT)) == 3;
    }
    return false;
}

// Answers the menus of one call.
class Answering {
  public:
    Answering(HWND owner, uint64_t plan, const std::atomic<bool>& armed)
        : owner_(owner), random_(plan), armed_(armed) {}

    void run() {
        // One call may show several menus in turn. The loop ends when finishCall disarms it or at
        // the first failure.
        while (armed_ && failure.empty()) {
            const std::vector<OpenPopup> popups = openPopups();
            if (popups.empty()) {
                std::this_thread::sleep_for(kPoll);
                continue;
            }
            ++counts.shown;
            answer(popups.front());
            // Without this wait the next turn could find the same pop-up still closing and answer
            // it twice.
            waitUntilClosed();
        }
    }

    RealMenuCounts counts;
    std::string failure;

  private:
    void answer(const OpenPopup& top) {
        std::vector<int> prefix;
        std::vector<std::vector<int>> paths;
        collectPaths(top.menu, prefix, paths);
        const int64_t roll = random_.between(0, 99);
        // A menu with nothing to choose gets Escape whatever the roll.
        if (roll < kEscapeBelow || paths.empty()) {
            pressKey(top.window, VK_ESCAPE);
            ++counts.escaped;
        } else if (roll < kClickOutsideBelow) {
            if (!clickOutside(openPopups())) {
                fail("no point outside the pop-up menu could be clicked");
                return;
            }
            ++counts.clickedOutside;
        } else if (walk(top, paths[static_cast<std::size_t>(
                                 random_.between(0, static_cast<int64_t>(paths.size()) - 1))])) {
            // Counted only after a complete walk; a walk that returns false has already noted its
            // failure.
            ++counts.chosen;
        }
    }

    // Moves the highlight down to each position, opens submenus with the
    // right arrow and chooses the last one with Return.
    bool walk(OpenPopup popup, const std::vector<int>& path) {
        // For {5, 2}: highlight 5, press Right, wait for the submenu, highlight 2 there, press
        // Return.
        for (std::size_t level = 0; level < path.size(); ++level) {
            if (!highlight(popup, path[level])) {
                return false;
            }
            if (level + 1 == path.size()) {
                pressKey(popup.window, VK_RETURN);
                return true;
            }
            // The handle identifies the submenu's window among the open pop-ups once Right has
            // opened it.
            const HMENU submenu = itemState(popup.menu, path[level]).submenu;
            pressKey(popup.window, VK_RIGHT);
            popup = waitForMenu(submenu);
            if (popup.window == nullptr) {
                return fail("submenu at item " + std::to_string(path[level]) +
                            " did not open within 10 s");
            }
        }
        // Reached only with an empty path, which collectPaths does not produce.
        return false;
    }

    bool highlight(const OpenPopup& popup, int position) {
        for (int press = 0; press < kMaxKeyPresses && armed_; ++press) {
            // The highlight is read back from the menu and not counted in presses, since it may
            // start at -1 or on an item already and the arrow skips dividers.
            const int before = highlightedPosition(popup.menu);
            if (before == position) {
                return true;
            }
            pressKey(popup.window, VK_DOWN);
            const auto deadline = Clock::now() + kKeyTimeout;
            while (highlightedPosition(popup.menu) == before && Clock::now() < deadline) {
                std::this_thread::sleep_for(kPoll);
            }
        }
        return fail("item " + std::to_string(position) + " of the pop-up menu never got the " +
                    "highlight from the arrow keys");
    }

    OpenPopup waitForMenu(HMENU menu) {
        const auto deadline = Clock::now() + kMenuTimeout;
        while (armed_ && Clock::now() < deadline) {
            for (const OpenPopup& popup : openPopups()) {
                if (popup.menu == menu) {
                    return popup;
                }
            }
            std::this_thread::sleep_for(kPoll);
        }
        // The null window tells walk that the submenu did not come.
        return OpenPopup{};
    }

    void waitUntilClosed() {
        const auto deadline = Clock::now() + kMenuTimeout;
        while (armed_ && !openPopups().empty()) {
            if (Clock::now() > deadline) {
                fail("the pop-up menu stayed open 10 s after it was answered");
                return;
            }
            std::this_thread::sleep_for(kPoll);
        }
    }

    // Cancels every menu, so that the module's call returns.
    bool fail(std::string why) {
        // The first reason is kept; later ones are often its consequences.
        if (failure.empty()) {
            failure = std::move(why);
        }
        // Posted, not sent: the owner's thread may be busy in the module's menu, and the chooser
        // must not wait for it.
        PostMessageA(owner_, WM_CANCELMODE, 0, 0);
        for (const OpenPopup& popup : openPopups()) {
            pressKey(popup.window, VK_ESCAPE);
        }
        return false;
    }

    HWND owner_;
    Random random_;
    // A reference, so that a change made by finishCall is seen while an answer is under way.
    const std::atomic<bool>& armed_;
};

void pumpMessages() {
    // Takes only messages of the calling thread and returns once the queue is empty, so it must
    // run on the thread that made the owner window.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

RealMenus* RealMenus::get(std::string& why) {
    // Made once and kept for the process: under wine without a window manager
    // hiding or destroying a shown window waits seconds for the X server.
    static RealMenus* const menus = []() -> RealMenus* {
        char display[256];
        if (GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0) {
            // The static keeps this null too: later calls do not try again.
            return nullptr;
        }
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kOwnerClass;
        RegisterClassA(&windowClass);
        HWND window = CreateWindowExA(
            0, kOwnerClass, "Corvane validator menus", WS_OVERLAPPEDWINDOW, kOwnerLeft, kOwnerTop,
            kOwnerWidth, kOwnerHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (window == nullptr) {
            return nullptr;
        }
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        pumpMessages();
        // Never deleted, because the detached chooser thread goes on using it.
        return new RealMenus(window);
    }();
    if (menus == nullptr) {
        // The null does not tell which step failed, so the variable is asked again to pick the
        // message.
        char display[256];
        why = GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0
                  ? "no display for the real pop-up menus (DISPLAY unset): run under xvfb-run"
                  : "no window for the real pop-up menus could be made";
    }
    return menus;
}

// The thread may enter run() before this constructor ends, so the members that run() uses must be
// declared ahead of chooser_ in the class.
RealMenus::RealMenus(void* window) : window_(window), chooser_([this] { run(); }) {
    chooser_.detach();
}

CorvaneWord RealMenus::window() const {
    return reinterpret_cast<CorvaneWord>(window_);
}

void RealMenus::startCall(uint64_t plan) {
    // Windows closes a pop-up on an outside click reliably only if its owner is the foreground
    // window.
    SetForegroundWindow(static_cast<HWND>(window_));
    std::lock_guard<std::mutex> lock(mutex_);
    // Plan, counts and failure are reset under the lock before armed_ is set, so the chooser
    // cannot start with those of the previous call.
    plan_ = plan;
    counts_ = RealMenuCounts{};
    failure_.clear();
    armed_ = true;
    changed_.notify_all();
}

bool RealMenus::finishCall(RealMenuCounts& counts, std::string& why) {
    std::unique_lock<std::mutex> lock(mutex_);
    armed_ = false;
    // The wait gives up the mutex, which run() needs to store its results. If the chooser never
    // woke for this call, busy_ is false and the counts are still zero.
    changed_.wait(lock, [this] { return !busy_; });
    counts = counts_;
    why = failure_;
    lock.unlock();
    // Clears leftovers such as a WM_CANCELMODE posted by fail, which could otherwise cancel the
    // next call's menu.
    pumpMessages();
    return why.empty();
}

void RealMenus::run() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return armed_.load(); });
        // Set under the same lock that saw armed_, so finishCall cannot slip in between and take
        // the chooser for idle.
        busy_ = true;
        Answering answering(static_cast<HWND>(window_), plan_, armed_);
        // Released while answering; otherwise finishCall could not get the mutex to disarm the
        // chooser.
        lock.unlock();
        answering.run();
        lock.lock();
        // Results are stored before busy_ is cleared, so finishCall reads them complete.
        counts_ = answering.counts;
        failure_ = answering.failure;
        busy_ = false;
        changed_.notify_all();
        // Once per call: wait for the next one.
        changed_.wait(lock, [this] { return !armed_.load(); });
    }
}

}  // namespace corvane::validate

#endif
