/*
 * Asks the system about process numbers through a handle opened for limited query.
 */
#include "platform/process.h"

#include <windows.h>

namespace lorvane::platform {

long current_process_id()
{
    return static_cast<long>(GetCurrentProcessId());
}

bool process_is_running(long pid)
{
    if (pid <= 0)
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // exists, owned by another user
    DWORD code = 0;
    // The exit code reads STILL_ACTIVE while the process runs; the opened handle is closed before
    // returning.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

} // namespace lorvane::platform
