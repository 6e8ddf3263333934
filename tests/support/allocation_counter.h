// The host core's allocation counter, as the module's tests use it: a scope
// that shows a piece of code allocates nothing. The test program links the
// counting operator new.
#pragma once

#include "core/allocation_counter.h"

namespace corvane::testing {

using host::AllocationScope;
using host::countedAllocations;
using host::countedDeallocations;

}  // namespace corvane::testing
