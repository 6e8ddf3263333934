/* The record that getModuleProperties fills, and the two exports. */
#ifndef CORVANE_MODULE_PROPERTIES_H
#define CORVANE_MODULE_PROPERTIES_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "host_callback.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Owned by the host. The texts belong to the library and stay valid while it
 * is loaded; the host must neither free nor change them. */
typedef struct ModuleProperties {
    const char* name;       /* "QUL Corvane_B" */
    const char* identifier; /* the same pointer as name */
    const char* aboutText;  /* fourteen lines joined by line feeds */
    uint32_t unused;        /* never written by the library */
    int32_t propertyFlags;  /* 384 */
    int32_t propertyCode;   /* 2230, written on every call */
} ModuleProperties;

/* Returns 1 and fills the record for index 0; any other index returns 0 and
 * writes propertyCode only. Thread-safe. */
typedef int32_t (*GetModulePropertiesFunction)(int32_t index, ModuleProperties* properties);

/* Type 1 makes the audio object and returns its AudioHostRecord, type 2 the
 * editor object and its EditorHostRecord; anything else, or an index other
 * than 0, returns null. The object keeps callback and hostValue for life and
 * is destroyed only through the close opcode (kAudioClose, kEditorClose) of
 * its record's dispatcher. */
typedef void* (*MakeModuleFunction)(int32_t index, int32_t type, HostCallback callback,
                                    int32_t hostValue);

#define CORVANE_GET_MODULE_PROPERTIES_NAME "getModuleProperties"
#define CORVANE_MAKE_MODULE_NAME "makeModule"

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ModuleProperties) == 24, "ModuleProperties is six words");
static_assert(offsetof(ModuleProperties, identifier) == 4, "identifier at 4");
static_assert(offsetof(ModuleProperties, aboutText) == 8, "aboutText at 8");
static_assert(offsetof(ModuleProperties, unused) == 12, "unused word at 12");
static_assert(offsetof(ModuleProperties, propertyFlags) == 16, "propertyFlags at 16");
static_assert(offsetof(ModuleProperties, propertyCode) == 20, "propertyCode at 20");
#endif

#ifdef __cplusplus
}
#endif

#endif
