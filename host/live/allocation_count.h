// The live program's own operator new counts what the audio thread
// allocates, so that a test can show it allocates nothing.
#pragma once

#include <cstdint>

namespace corvane::live {

// Called at the top of every audio callback.
void markAudioThread();
int64_t audioThreadAllocations();

}  // namespace corvane::live
