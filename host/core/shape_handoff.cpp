// Wave texts handed from the user-interface thread to the audio thread.
#include "core/shape_handoff.h"

#include <cstring>

namespace corvane::host {
namespace {

char* copyOf(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

ShapeHandoff::~ShapeHandoff() {
    // Both threads are done by now.
    collect();
    delete[] latest_.exchange(nullptr);
    delete[] current_;
}

void ShapeHandoff::publish(const std::string& text) {
    collect();
    // Whatever the exchange hands back, the audio thread never saw.
    delete[] latest_.exchange(copyOf(text), std::memory_order_acq_rel);
}

void ShapeHandoff::collect() {
    char* text = nullptr;
    while (retired_.pop(text)) {
        delete[] text;
    }
}

const char* ShapeHandoff::take() {
    // Without room to retire the text in use, it keeps playing one more block.
    if (latest_.load(std::memory_order_relaxed) == nullptr || retired_.full()) {
        return nullptr;
    }
    char* next = latest_.exchange(nullptr, std::memory_order_acq_rel);
    if (next == nullptr) {
        return nullptr;
    }
    if (current_ != nullptr) {
        retired_.push(current_);
    }
    current_ = next;
    return current_;
}

}  // namespace corvane::host
