#include "platform/memory.h"

#include <windows.h>

namespace lorvane::platform {

void trim_working_set()
{
    // (SIZE_T)-1 for both bounds asks the system to page out as much as it can.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

} // namespace lorvane::platform
