/* The host's callback and the word types that cross the library boundary.
 *
 * Every word is 32 bits on the 32-bit build. On 64-bit builds the words that
 * can carry an address (the index argument, results) widen to pointer size;
 * the argument order stays the same. */
#ifndef CORVANE_HOST_CALLBACK_H
#define CORVANE_HOST_CALLBACK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A 32-bit value on the 32-bit build: an integer or an address, by request. */
typedef intptr_t CorvaneWord;

/* The host's function, called by an object with the address of its own host
 * record. Requests are numbered separately for audio and editor objects.
 *   a: the index argument (an integer or, for some requests, an address)
 *   b: an integer
 *   c: the pointer argument
 *   d: a 32-bit float where a request says so, otherwise unused */
typedef CorvaneWord (*HostCallback)(void* record, int32_t request, CorvaneWord a, int32_t b,
                                    void* c, float d);

/* The dispatcher that the host calls on an object's record: the same
 * arguments as the callback, with an opcode in place of the request. */
typedef CorvaneWord (*HostDispatcher)(void* record, int32_t opcode, CorvaneWord a, int32_t b,
                                      void* c, float d);

#ifdef __cplusplus
}
#endif

#endif
