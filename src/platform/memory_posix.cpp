/*
 * Trims the heap under glibc; with other C libraries the call does nothing.
 */
#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lorvane::platform {

void trim_working_set()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace lorvane::platform
