#pragma once
// Work of the start that waits for nothing the main thread does and that the first window needs
// ready: done on threads of its own while the main thread connects to the display and builds
// the login window, on a second core where there is one.
#include <thread>

namespace lorvane::app {

class StartWarmup final {
public:
    // Starts reading the font configuration (fontconfig's files and caches), then loading
    // libcurl (the update page is asked for once the event loop runs) and the secret store's
    // library (QtKeychain loads it when the remembered password is asked for).
    StartWarmup();
    // Waits for the work still going on.
    ~StartWarmup();
    StartWarmup(const StartWarmup &) = delete;
    StartWarmup &operator=(const StartWarmup &) = delete;

    // Once the event loop runs (earlier, the pictures read at start and the loop's first turn
    // waited for the plugins' loading): starts loading Qt's image-format plugins. The first
    // picture written (the captcha, as JPEG) asks every one of them whether it writes the
    // format, loading all nine on the spot.
    void event_loop_started();

private:
    std::thread libraries_;
    std::thread codecs_;
};

} // namespace lorvane::app
