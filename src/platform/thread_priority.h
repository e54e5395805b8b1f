#pragma once
// Background threads that must leave the processor to the window's thread first.

namespace lorvane::platform {

// Lowers the calling thread's priority by `steps` (Linux: its own nice value, at most 19;
// Windows: below normal up to 10 steps, lowest beyond). Where that is not possible the thread
// keeps its priority.
void lower_this_thread_priority(int steps);

} // namespace lorvane::platform
