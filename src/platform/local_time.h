#pragma once
// Calendar time in the user's time zone.
#include <ctime>

namespace lorvane::platform {

// `when` broken down in the local time zone (thread-safe, unlike std::localtime).
std::tm local_time(std::time_t when);

} // namespace lorvane::platform
