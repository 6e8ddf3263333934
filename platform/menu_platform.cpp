// The menu backend of this build.
#include "platform/menu_system.h"

#ifdef _WIN32
#include "platform/menu_windows.h"
#else
#include "platform/menu_portable.h"
#endif

namespace corvane::platform {

MenuSystem& platformMenus() {
#ifdef _WIN32
    static WindowsMenus menus;
#else
    static PortableMenus menus;
#endif
    return menus;
}

}  // namespace corvane::platform
