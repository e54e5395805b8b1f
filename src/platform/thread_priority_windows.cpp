#include "platform/thread_priority.h"

#include <windows.h>

namespace lorvane::platform {

void lower_this_thread_priority(int steps)
{
    if (steps <= 0)
        return;
    // Windows has a few levels rather than nice values; the deeper lowering (the kept list's
    // writer) stays below the lookups.
    SetThreadPriority(GetCurrentThread(), steps > 10 ? THREAD_PRIORITY_LOWEST : THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace lorvane::platform
