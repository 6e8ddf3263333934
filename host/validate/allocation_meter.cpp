// The allocation meter's shared counters.
#include "validate/allocation_meter.h"

namespace corvane::validate {

std::atomic<bool> AllocationMeter::hookLinked{false};
std::atomic<bool> AllocationMeter::armed{false};
std::atomic<int64_t> AllocationMeter::count{0};

}  // namespace corvane::validate
