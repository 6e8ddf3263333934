// The host's one callback: finds the session that owns the calling record.
#pragma once

#include <corvane/host_callback.h>

namespace corvane::host {

// Anything that answers an object's host requests: the audio and the editor
// session (core/object_session.h). Each registers the record address its
// object calls with.
class CallbackTarget {
  public:
    virtual CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c,
                                      float d) = 0;

  protected:
    ~CallbackTarget() = default;
};

// The function every object gets from makeModule. Requests from a record
// that no session owns are answered with 0.
HostCallback hostCallback();

void registerRecord(const void* record, CallbackTarget& target);
void unregisterRecord(const void* record);
// The record whose request is being answered, for a target that answers
// the requests of several records; null outside a request.
void* callingRecord();

// An object may call the host from inside makeModule, before the host knows
// its record's address; while one of these lives, such requests go to the
// session that is being created. One call at a time: the host makes objects
// and calls into them from one thread.
class PendingTarget {
  public:
    explicit PendingTarget(CallbackTarget& target);
    ~PendingTarget();
    PendingTarget(const PendingTarget&) = delete;
    PendingTarget& operator=(const PendingTarget&) = delete;

  private:
    CallbackTarget* previous_;
};

}  // namespace corvane::host
