#pragma once
// Giving memory that is no longer used back to the system.

namespace lorvane::platform {

// Returns the freed heap memory the allocator still holds to the system (Linux: malloc_trim;
// Windows: the working set is trimmed). Worth it after a large list was let go.
void trim_working_set();

} // namespace lorvane::platform
