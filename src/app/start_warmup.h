#pragma once
// Work of the start that waits for nothing the main thread does and that the first window needs
// ready: done on threads of its own while the main thread connects to the display and builds
// the login window, on a second core where there is one.
#include <thread>

namespace lorvane::app {

class StartWarmup final {
public:
    // Starts reading the font configuration (fontconfig's files and caches).
    StartWarmup();
    // Waits for the work still going on.
    ~StartWarmup();
    StartWarmup(const StartWarmup &) = delete;
    StartWarmup &operator=(const StartWarmup &) = delete;

    // Once the application object and the pictures read with it exist: starts loading libcurl
    // (the first request, for the update page, follows in a few milliseconds), then Qt's
    // image-format plugins (the application gives their folders). The first picture written
    // (the captcha, as JPEG) asks every one of them whether it writes the format, loading all
    // nine on the spot.
    void application_ready();

private:
    std::thread fonts_;
    std::thread libraries_;
};

} // namespace lorvane::app
