/* The audio object's records: the host record that makeModule returns for
 * type 1, the process and event functions, pin descriptors and events. */
#ifndef CORVANE_AUDIO_HOST_RECORD_H
#define CORVANE_AUDIO_HOST_RECORD_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "host_callback.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kAudioRecordMagic = 0x10003F4A };

/* Audio opcodes, host to object (arguments as the dispatcher passes them). */
enum AudioOpcode {
    kAudioOpen = 0,              /* result 0 */
    kAudioClose = 1,             /* closes and frees the object; result 1 */
    kAudioSetSampleRate = 2,     /* d: the rate as a float */
    kAudioSetBlockSize = 3,      /* b: samples per block */
    kAudioGetPinProperties = 6,  /* a: pin index, c: PinDescriptor*; result 1 if the pin exists */
    kAudioOpcode8 = 8,           /* a; the module answers 0 and does nothing */
    kAudioOpcode12 = 12,         /* a, b, c; the module answers 0 and does nothing */
    kAudioGetProcessBinding = 13 /* result: address of a shared record of four words */
};

/* Audio host requests, object to host. */
enum AudioHostRequest {
    kAudioRequestPinState = 0,    /* a: pin, b: state, c: the kAudioRequestStateValue answer */
    kAudioRequestStateValue = 3,  /* result passed on as c of kAudioRequestPinState */
    kAudioRequestPinStorage = 7,  /* a: pin; result: the pin's 32-bit data */
    kAudioRequestSilent = 10,     /* made by the silence process function */
    kAudioRequestPinCount = 14,   /* result: pins the host keeps for the object */
    kAudioRequestCurveValue = 18, /* result: a value named in kAudioRequestCurve */
    kAudioRequestCurve = 20,      /* a: slot address, b: 258, c: name, d: -1.0 */
    kAudioRequestProcessChanged = 22
};

/* Called once per block with the record's object address; handles samples
 * offset .. offset + count - 1 of the pins' buffers. */
typedef CorvaneWord (*ProcessFunction)(void* object, int32_t offset, int32_t count);

/* What the host hands to eventFunction. Kind 0: pin status change. */
typedef struct HostEvent {
    int32_t head;  /* kind 2: first argument */
    int32_t kind;  /* 0, 2 and 21 are known; others are ignored */
    int32_t value; /* kind 0: the pin's new status */
    int16_t extra; /* kind 2: third argument */
    int16_t padding;
    CorvaneWord target; /* kind 0: the pin index */
} HostEvent;

enum { kHostEventPinStatus = 0 };

typedef void (*EventFunction)(void* object, HostEvent* event);

/* Lives inside the object; the host reaches the object only through it. */
typedef struct AudioHostRecord {
    uint32_t magic;    /* kAudioRecordMagic */
    int32_t version;   /* 1 */
    int32_t hostValue; /* as given to makeModule */
    void* object;      /* the object that embeds the record */
    int32_t reserved0;
    HostDispatcher dispatcher;       /* called with this record's address */
    ProcessFunction processFunction; /* current; may change on any opcode or event */
    EventFunction eventFunction;     /* called with the object address, not the record's */
    int32_t reserved1[4];
} AudioHostRecord;

/* Directly behind the record the object keeps its sample rate and block size. */
typedef struct AudioRecordBlock {
    AudioHostRecord record;
    float sampleRate;  /* 44100 until set */
    int32_t blockSize; /* 1024 until set */
} AudioRecordBlock;

/* Pin data type codes. */
enum PinType {
    kPinEnumeration = 0, /* 16-bit choice */
    kPinText = 1,        /* address of a NUL-terminated text */
    kPinByte = 4,
    kPinAudio = 5, /* address of a float buffer, one per sample */
    kPinWord6 = 6,
    kPinWord8 = 8
};

enum PinDirection { kPinInput = 0, kPinOutput = 1 };

/* Filled in place by kAudioGetPinProperties. */
typedef struct PinDescriptor {
    void* variable;    /* where the host stores the pin's data */
    int32_t direction; /* PinDirection */
    int32_t type;      /* PinType */
    const char* name;
    const char* defaultText; /* or null */
    const char* choices;     /* enumerations: "Name=value,..." or null */
    int32_t flags;
    int32_t reserved;
} PinDescriptor;

/* What kAudioGetProcessBinding returns; one record shared by all audio objects. */
typedef struct ProcessBindingInfo {
    int32_t first;  /* 1 */
    int32_t second; /* 16 */
    void* binding;  /* the asking object's process binding */
    int32_t last;   /* 0 */
} ProcessBindingInfo;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(HostEvent) == 20, "HostEvent is five words");
static_assert(offsetof(HostEvent, kind) == 4, "kind at 4");
static_assert(offsetof(HostEvent, value) == 8, "value at 8");
static_assert(offsetof(HostEvent, extra) == 12, "extra at 12");
static_assert(offsetof(HostEvent, target) == 16, "target at 16");
static_assert(sizeof(AudioHostRecord) == 48, "AudioHostRecord is 48 bytes");
static_assert(offsetof(AudioHostRecord, version) == 4, "version at 4");
static_assert(offsetof(AudioHostRecord, hostValue) == 8, "hostValue at 8");
static_assert(offsetof(AudioHostRecord, object) == 12, "object at 12");
static_assert(offsetof(AudioHostRecord, reserved0) == 16, "reserved at 16");
static_assert(offsetof(AudioHostRecord, dispatcher) == 20, "dispatcher at 20");
static_assert(offsetof(AudioHostRecord, processFunction) == 24, "processFunction at 24");
static_assert(offsetof(AudioHostRecord, eventFunction) == 28, "eventFunction at 28");
static_assert(offsetof(AudioHostRecord, reserved1) == 32, "reserved words at 32");
static_assert(offsetof(AudioRecordBlock, sampleRate) == 48, "sampleRate at record offset 48");
static_assert(offsetof(AudioRecordBlock, blockSize) == 52, "blockSize at record offset 52");
static_assert(sizeof(PinDescriptor) == 32, "PinDescriptor is eight words");
static_assert(offsetof(PinDescriptor, direction) == 4, "direction at 4");
static_assert(offsetof(PinDescriptor, type) == 8, "type at 8");
static_assert(offsetof(PinDescriptor, name) == 12, "name at 12");
static_assert(offsetof(PinDescriptor, defaultText) == 16, "defaultText at 16");
static_assert(offsetof(PinDescriptor, choices) == 20, "choices at 20");
static_assert(offsetof(PinDescriptor, flags) == 24, "flags at 24");
static_assert(offsetof(PinDescriptor, reserved) == 28, "reserved at 28");
static_assert(sizeof(ProcessBindingInfo) == 16, "ProcessBindingInfo is four words");
#endif

#ifdef __cplusplus
}
#endif

#endif
