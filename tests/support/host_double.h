// The base of the module's test hosts: the host core's callback directory
// routes the objects' requests to them, as it routes them to our hosts'
// sessions.
#pragma once

#include <corvane/host_callback.h>

#include "core/callback_directory.h"

namespace corvane::testing {

class HostDouble : protected host::CallbackTarget {
  public:
    // The function to hand to makeModule or to an object's constructor: the
    // host core's one callback.
    static CorvaneWord callback(void* record, int32_t request, CorvaneWord a, int32_t b, void* c,
                                float d) {
        return host::hostCallback()(record, request, a, b, c, d);
    }

  protected:
    HostDouble() = default;
    ~HostDouble() = default;
    HostDouble(const HostDouble&) = delete;
    HostDouble& operator=(const HostDouble&) = delete;

    // The record of the request being answered.
    static void* requestRecord() { return host::callingRecord(); }
};

}  // namespace corvane::testing
