// The host's calls into one object that are under way. A host may close the
// object from inside one of them (while it answers a request or tracks a
// menu); the record then stays the host's until the outermost call returns,
// and nothing more is sent to the object.
#pragma once

#include <corvane/host_callback.h>

#include <cstdint>

namespace corvane::host {

class ObjectCalls {
  public:
    bool insideCall() const { return depth_ > 0; }
    bool closeSent() const { return closeSent_; }
    void noteClose() { closeSent_ = true; }
    // Requests that arrived once the close opcode was sent.
    int64_t requestsAfterClose() const { return requestsAfterClose_; }
    void noteRequestAfterClose() { ++requestsAfterClose_; }

    // Runs `call` as one call into the object; after the outermost one, a
    // close sent meanwhile runs `release`, which lets the record go.
    template <class Call, class Release>
    CorvaneWord run(Call call, Release release) {
        ++depth_;
        const CorvaneWord result = call();
        --depth_;
        if (closeSent_ && depth_ == 0) {
            release();
        }
        return result;
    }

  private:
    int32_t depth_ = 0;
    bool closeSent_ = false;
    int64_t requestsAfterClose_ = 0;
};

}  // namespace corvane::host
