/*
 * Turns console stop events into a manual-reset event that wait_for_stop_request blocks on.
 */
#include "platform/stop_signals.h"

#include <windows.h>

namespace lorvane::platform {
namespace {

// Manual reset: once set, it stays set, so every later wait returns at once.
HANDLE stop_event = nullptr;

BOOL WINAPI on_console_event(DWORD event)
{
    // Any other event goes on to the next handler.
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        SetEvent(stop_event);
        return TRUE;
    }
    return FALSE;
}

} // namespace

void hold_stop_requests()
{
    if (!stop_event)
        stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void wait_for_stop_request()
{
    if (stop_event)
        WaitForSingleObject(stop_event, INFINITE);
}

} // namespace lorvane::platform
