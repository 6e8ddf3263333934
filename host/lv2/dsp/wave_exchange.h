// The wave text between the plug-in's threads. Texts arrive on the worker's
// thread (from patch:Set) or the host's (a restored state or preset); each
// becomes the saved state at once and reaches run between two blocks. run
// only takes pointers; copies are made and freed off its thread.
#pragma once

#include <mutex>
#include <string>

#include "core/shape_handoff.h"

namespace corvane::lv2 {

class WaveExchange {
  public:
    // Worker or host thread, never run's.
    void offer(const std::string& text);
    // Worker: frees the texts run has let go of.
    void collect();
    // Any thread but run's: the text the state saves, the newest offered.
    std::string saved() const;

    // run, between two blocks: the newest text or null (ShapeHandoff::take).
    const char* take() { return handoff_.take(); }

  private:
    // Only the threads that offer and collect take it.
    mutable std::mutex mutex_;
    std::string saved_;
    host::ShapeHandoff handoff_;
};

}  // namespace corvane::lv2
