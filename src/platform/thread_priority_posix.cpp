#include "platform/thread_priority.h"

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace lorvane::platform {

void lower_this_thread_priority(int steps)
{
#ifdef __linux__
    // On Linux the nice value belongs to each thread; PRIO_PROCESS with a thread id sets only it.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0)
        return;
    setpriority(PRIO_PROCESS, thread, std::min(19, current + steps));
#else
    (void)steps;
#endif
}

} // namespace lorvane::platform
