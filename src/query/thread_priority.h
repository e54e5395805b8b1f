#pragma once
// Lookup threads wait on the network nearly all the time. When the processor is busy anyway
// (a slow machine, a catalogue service on the same machine), the window's thread must come
// first, so the threads that do background work run at a lower priority than the rest.
#include "platform/thread_priority.h"

namespace lorvane {

using platform::lower_this_thread_priority;

// How far lookup threads are lowered.
inline constexpr int kLookupPrioritySteps = 10;

} // namespace lorvane
