/* The device context and the window of builds without Windows: the host
 * passes the address of a CorvaneSurface with the paint opcode, and the module
 * draws into its pixels; it answers kEditorRequestWindow with the address of
 * a CorvaneWindow, through which the module shows its pop-up menus. Only C
 * types; the host owns both records and the surface's buffer. */
#ifndef CORVANE_PORTABLE_SURFACE_H
#define CORVANE_PORTABLE_SURFACE_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CorvaneSurface {
    uint32_t* pixels;  /* top row first; each pixel 0x00RRGGBB, as a 32-bit DIB */
    int32_t width;     /* pixels */
    int32_t height;    /* pixels */
    int32_t stride;    /* bytes from one row to the next */
    uint32_t penColor; /* the surface's current pen, 0x00RRGGBB */
    int32_t penWidth;  /* pixels; the bar lines are drawn with this pen */
} CorvaneSurface;

/* The window handle of builds without Windows: kEditorRequestWindow answers
 * the address of a CorvaneWindow, and the module shows its pop-up menus
 * through it. The host owns the record; the menu records below belong to the module
 * and live only for the call of trackMenu. */
typedef struct CorvaneMenu CorvaneMenu;

typedef struct CorvaneMenuItem {
    const char* text;           /* NUL-terminated; "" for a divider */
    int32_t id;                 /* command id; 0 for dividers and submenu items */
    uint32_t flags;             /* 0x0001 grayed, 0x0008 checked, 0x0010 submenu, 0x0800 divider */
    const CorvaneMenu* submenu; /* with flag 0x0010, else null */
} CorvaneMenuItem;

struct CorvaneMenu {
    int32_t itemCount;
    const CorvaneMenuItem* items; /* in display order */
};

typedef struct CorvaneWindow {
    void* context; /* the host's, handed back to trackMenu */
    /* Shows the menu with its top-left corner at the screen point and returns
     * when the user has chosen or dismissed it: the chosen item's id, or 0.
     * An id the menu does not offer, or one of a grayed, divider or submenu
     * item, counts as 0. Called on the thread of the mouse-down request. */
    int32_t (*trackMenu)(void* context, const CorvaneMenu* menu, int32_t screenX, int32_t screenY);
} CorvaneWindow;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(CorvaneMenuItem) == 16, "CorvaneMenuItem is four words");
static_assert(offsetof(CorvaneMenuItem, id) == 4, "id at 4");
static_assert(offsetof(CorvaneMenuItem, flags) == 8, "flags at 8");
static_assert(offsetof(CorvaneMenuItem, submenu) == 12, "submenu at 12");
static_assert(sizeof(CorvaneMenu) == 8, "CorvaneMenu is two words");
static_assert(sizeof(CorvaneWindow) == 8, "CorvaneWindow is two words");
#endif

#ifdef __cplusplus
}
#endif

#endif
