#pragma once
// A server that runs until the user presses Ctrl+C or the system asks it to stop.

namespace lorvane::platform {

// Holds back the stop requests (Linux: SIGINT and SIGTERM blocked; Windows: the console's
// Ctrl+C, Ctrl+Break and close events) for wait_for_stop_request. Called before any thread
// starts, so that every thread inherits it and none is interrupted.
void hold_stop_requests();

// Waits until one of the held stop requests arrives.
void wait_for_stop_request();

} // namespace lorvane::platform
