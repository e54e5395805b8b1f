#include "platform/process.h"

#include <cerrno>
#include <limits>
#include <signal.h>
#include <unistd.h>

namespace lorvane::platform {

long current_process_id()
{
    return static_cast<long>(::getpid());
}

bool process_is_running(long pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only asks whether the process exists; EPERM means it does, owned by another.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace lorvane::platform
