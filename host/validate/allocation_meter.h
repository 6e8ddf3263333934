// Counts the program's calls of the global operator new while armed. The
// counting operator new lives in allocation_hook.cpp, which only the
// validator programs link; without it nothing is counted.
#pragma once

#include <atomic>
#include <cstdint>

namespace corvane::validate {

struct AllocationMeter {
    static std::atomic<bool> hookLinked;  // set by the counting operator new's file
    static std::atomic<bool> armed;
    static std::atomic<int64_t> count;
};

// Counts for its lifetime.
class ArmedAllocations {
  public:
    ArmedAllocations() : start_(AllocationMeter::count.load()) { AllocationMeter::armed = true; }
    ~ArmedAllocations() { AllocationMeter::armed = false; }
    ArmedAllocations(const ArmedAllocations&) = delete;
    ArmedAllocations& operator=(const ArmedAllocations&) = delete;

    int64_t allocations() const { return AllocationMeter::count.load() - start_; }

  private:
    int64_t start_;
};

}  // namespace corvane::validate
