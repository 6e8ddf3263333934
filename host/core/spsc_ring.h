// A fixed ring between one producer thread and one consumer thread, without
// locks: each side only ever moves its own index.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace corvane::host {

template <typename Item, std::size_t Capacity>
class SpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");

  public:
    // Producer side. False when fewer than keepFree + 1 places are free; the
    // item stays with the caller.
    bool push(const Item& item, std::size_t keepFree = 0) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) + keepFree >= Capacity) {
            return false;
        }
        items_[tail & (Capacity - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool full() const {
        return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) ==
               Capacity;
    }

    // Consumer side. False when the ring is empty.
    bool pop(Item& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) {
            return false;
        }
        item = items_[head & (Capacity - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<Item, Capacity> items_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace corvane::host
