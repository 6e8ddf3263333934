// The host's calls into one object that are under way. A host may close the
// object from inside one of them (while a pop-up menu is tracked, or while it
// answers a request); the close then waits until the outermost call returns,
// so that no code of the object runs on freed memory and it is freed once.
#pragma once

#include <cstdint>

namespace corvane {

class NestedCalls {
  public:
    bool underWay() const { return depth_ > 0; }
    bool closePending() const { return closePending_; }
    void noteClose() { closePending_ = true; }

    void enter() { ++depth_; }
    // True when this ended the outermost call and a close waits for it.
    bool leave() {
        --depth_;
        return depth_ == 0 && closePending_;
    }

  private:
    int32_t depth_ = 0;
    bool closePending_ = false;
};

// One call, from construction to the end of the scope; at the end of the
// outermost one a waiting close runs `finish`, which frees the object.
template <class Finish>
class NestedCall {
  public:
    NestedCall(NestedCalls& calls, Finish finish) : calls_(calls), finish_(finish) {
        calls_.enter();
    }
    ~NestedCall() {
        if (calls_.leave()) {
            finish_();
        }
    }
    NestedCall(const NestedCall&) = delete;
    NestedCall& operator=(const NestedCall&) = delete;

  private:
    NestedCalls& calls_;
    Finish finish_;
};

}  // namespace corvane
