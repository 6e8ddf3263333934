// Pop-up menus found by their window class, their menus asked for by message.
#ifdef _WIN32

#include "core/popup_windows.h"

#include <string>

namespace corvane::host {
namespace {

constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU
constexpr char kMenuClass[] = "#32768";
constexpr DWORD kMessageTimeoutMs = 1000;

BOOL CALLBACK collectPopup(HWND window, LPARAM list) {
    // A longer class name is cut to 15 characters, which still cannot equal the six of the menu
    // class.
    char name[16] = {};
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        GetClassNameA(window, name, sizeof name) == 0 || std::string(name) != kMenuClass) {
        // TRUE keeps the enumeration going, so one unsuitable window does not hide those below it.
        return TRUE;
    }
    DWORD_PTR menu = 0;
    // The timeout keeps a stuck menu thread from blocking the caller for good. When no answer
    // comes, menu stays 0 and the window is left out.
    SendMessageTimeoutA(window, kGetMenuHandle, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &menu);
    if (menu != 0) {
        reinterpret_cast<std::vector<OpenPopup>*>(list)->push_back(
            OpenPopup{window, reinterpret_cast<HMENU>(menu)});
    }
    return TRUE;
}

}  // namespace

std::vector<OpenPopup> openPopups() {
    std::vector<OpenPopup> popups;
    EnumWindows(collectPopup, reinterpret_cast<LPARAM>(&popups));
    return popups;
}

void pressKey(HWND window, WPARAM key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    // The top two bits mark a key that was down and is now released; the low 1 is the repeat
    // count.
    PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

}  // namespace corvane::host

#endif
