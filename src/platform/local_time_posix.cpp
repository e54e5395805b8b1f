/*
 * Breaks a time down in the local zone with the reentrant POSIX call.
 */
#include "platform/local_time.h"

namespace lorvane::platform {

std::tm local_time(std::time_t when)
{
    std::tm parts{};
    localtime_r(&when, &parts);
    return parts;
}

} // namespace lorvane::platform
