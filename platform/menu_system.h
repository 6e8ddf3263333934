// The pop-up menu operations the panel builds and tracks its menus with, one
// interface for the Windows USER backend and for our own portable menus.
// Names, flags and rules follow the Windows functions that provide them.
#pragma once

#include <corvane/host_callback.h>

#include <cstdint>

namespace corvane::platform {

// A menu made by createPopupMenu; valid until the top menu holding it is
// destroyed.
using MenuHandle = void*;

// Item flags, as MF_* on Windows.
constexpr uint32_t kMenuString = 0x0000;     // plain enabled item
constexpr uint32_t kMenuGrayed = 0x0001;     // shown disabled, never chosen
constexpr uint32_t kMenuDisabled = 0x0002;   // disabled, never chosen
constexpr uint32_t kMenuChecked = 0x0008;    // check mark
constexpr uint32_t kMenuPopup = 0x0010;      // opens the submenu given in place of the id
constexpr uint32_t kMenuSeparator = 0x0800;  // divider: empty text, id 0

// Tracking flags, as TPM_RETURNCMD | TPM_NONOTIFY: the chosen id is returned
// and nothing is sent to the owner window.
constexpr uint32_t kTrackReturnCommandNoNotify = 0x0180;

class MenuSystem {
  public:
    virtual ~MenuSystem() = default;

    // An empty pop-up menu, or null when none can be made.
    virtual MenuHandle createPopupMenu() = 0;
    // Adds an item at the end. For kMenuPopup, idOrSubmenu is the submenu's
    // handle and the submenu then belongs to this menu.
    virtual bool appendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu,
                            const char* text) = 0;
    // Shows the menu with its top-left corner at the screen point and waits
    // for the choice: the chosen item's id, 0 when dismissed. owner is a
    // window handle as kEditorRequestWindow answers it.
    virtual int32_t trackPopupMenu(MenuHandle menu, uint32_t flags, int32_t screenX,
                                   int32_t screenY, CorvaneWord owner) = 0;
    // Frees the menu and every submenu it holds.
    virtual bool destroyMenu(MenuHandle menu) = 0;
};

// The menus of this build: USER on Windows, the portable menus elsewhere.
MenuSystem& platformMenus();

}  // namespace corvane::platform
