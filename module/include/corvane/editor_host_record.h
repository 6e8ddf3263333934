/* The editor object's records: the host record that makeModule returns for
 * type 2, the view passed with paint and mouse opcodes. */
#ifndef CORVANE_EDITOR_HOST_RECORD_H
#define CORVANE_EDITOR_HOST_RECORD_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "host_callback.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kEditorRecordMagic = 0x5345504D };

/* Editor opcodes, host to object. */
enum EditorOpcode {
    kEditorOpen = 0,      /* a == 1 gives the open flag */
    kEditorClose = 1,     /* closes and frees the object; result 1 */
    kEditorPaint = 2,     /* a: device context, c: ViewRecord* */
    kEditorMouseDown = 3, /* (a, b): point, c: ViewRecord*, d: extra */
    kEditorMouseUp = 4,
    kEditorMouseMove = 5,
    kEditorOpcode6 = 6,    /* 6 and 8 to 12: the module answers 0 and does nothing */
    kEditorPinChanged = 7, /* a: pin index */
    kEditorOpcode8 = 8,
    kEditorOpcode9 = 9,
    kEditorOpcode10 = 10,
    kEditorOpcode11 = 11,
    kEditorOpcode12 = 12
};

/* Editor host requests, object to host. */
enum EditorHostRequest {
    kEditorRequestRepaint = 0,
    kEditorRequestSize = 3,        /* a: width 150, b: height 100 */
    kEditorRequestFour = 4,        /* a: 1 */
    kEditorRequestSetPinText = 6,  /* a: pin, c: text */
    kEditorRequestGetPinText = 7,  /* a: pin; result: text address */
    kEditorRequestWindow = 12,     /* a: view reference; result: window handle or 0 */
    kEditorRequestCapture = 18,    /* c: ViewRecord* */
    kEditorRequestRelease = 19,    /* c: ViewRecord* */
    kEditorRequestIsCaptured = 20, /* c: ViewRecord*; result non-zero while held */
    kEditorRequestParentView = 27, /* a: view reference; result: the next one outward */
    kEditorRequestToScreen = 29    /* a: window, c: point rewritten in place */
};

typedef struct EditorHostRecord {
    uint32_t magic;            /* kEditorRecordMagic */
    int32_t version;           /* 1 */
    HostDispatcher dispatcher; /* called with this record's address */
    int32_t hostValue;         /* as given to makeModule */
    void* object;              /* the object that embeds the record */
    int32_t reserved[5];
} EditorHostRecord;

/* Owned by the host, passed by address with paint and mouse opcodes. */
typedef struct ViewRecord {
    int32_t width;
    int32_t height;
    /* host reference, used with kEditorRequestParentView and kEditorRequestToScreen */
    CorvaneWord window;
} ViewRecord;

/* A point in panel pixels from the top-left corner (or in screen pixels
 * after kEditorRequestToScreen). */
typedef struct PanelPoint {
    int32_t x;
    int32_t y;
} PanelPoint;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(EditorHostRecord) == 40, "EditorHostRecord is 40 bytes");
static_assert(offsetof(EditorHostRecord, version) == 4, "version at 4");
static_assert(offsetof(EditorHostRecord, dispatcher) == 8, "dispatcher at 8");
static_assert(offsetof(EditorHostRecord, hostValue) == 12, "hostValue at 12");
static_assert(offsetof(EditorHostRecord, object) == 16, "object at 16");
static_assert(offsetof(EditorHostRecord, reserved) == 20, "reserved words at 20");
static_assert(sizeof(ViewRecord) == 12, "ViewRecord is three words");
static_assert(offsetof(ViewRecord, window) == 8, "window at 8");
#endif

#ifdef __cplusplus
}
#endif

#endif
