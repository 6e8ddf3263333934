/* The device context of builds without Windows: the host passes the address
 * of this record with the paint opcode, and the module draws into its pixels.
 * Only C types; the host owns the record and its buffer. */
#ifndef CORVANE_PORTABLE_SURFACE_H
#define CORVANE_PORTABLE_SURFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CorvaneSurface {
    uint32_t* pixels; /* top row first; each pixel 0x00RRGGBB, as a 32-bit DIB */
    int32_t width;    /* pixels */
    int32_t height;   /* pixels */
    int32_t stride;   /* bytes from one row to the next */
    uint32_t penColor; /* the surface's current pen, 0x00RRGGBB */
    int32_t penWidth;  /* pixels; the bar lines are drawn with this pen */
} CorvaneSurface;

#ifdef __cplusplus
}
#endif

#endif
