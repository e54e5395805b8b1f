#pragma once
// The library through which the desktop client's secret store is reached, loaded ahead. On
// Linux, QtKeychain reaches the Secret Service through libsecret, which it loads (with GIO) on
// the main thread when the first password is asked for, while the login window waits for the
// answer; loaded on another thread first, QtKeychain finds it there. Windows' store is part of
// the system.

namespace lorvane::platform {

// Loads the secret store's library if the system has one to load; safe from any thread.
void preload_secret_store_library();

} // namespace lorvane::platform
