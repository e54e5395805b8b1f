#pragma once
// This process and others by number.

namespace lorvane::platform {

long current_process_id();

// False only when no process of that number exists any longer (a process of another user
// counts as running).
bool process_is_running(long pid);

} // namespace lorvane::platform
