// The road of a wave text from the panel to the audio object: the
// user-interface thread makes a copy the audio thread can point the object
// at, and frees it once the audio thread has moved on to a newer one.
#pragma once

#include <atomic>
#include <string>

#include "core/spsc_ring.h"

namespace corvane::host {

class ShapeHandoff {
  public:
    ShapeHandoff() = default;
    ~ShapeHandoff();
    ShapeHandoff(const ShapeHandoff&) = delete;
    ShapeHandoff& operator=(const ShapeHandoff&) = delete;

    // User-interface thread. A text the audio thread has not taken yet is
    // replaced: only the newest one matters.
    void publish(const std::string& text);
    // User-interface thread: frees the texts the audio thread let go of.
    void collect();

    // Audio thread, between two blocks: the newest text, or null when there
    // is none. It stays valid until the next text is taken.
    const char* take();

  private:
    static constexpr std::size_t kRetiredSlots = 16;

    std::atomic<char*> latest_{nullptr};
    char* current_ = nullptr;  // audio thread; null while the object plays the host's first text
    SpscRing<char*, kRetiredSlots> retired_;
};

}  // namespace corvane::host
