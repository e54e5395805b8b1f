#pragma once
// Captcha pictures and the codes remembered per session.
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/text.h"

namespace lorvane::service {

enum class CaptchaFormat { png, gif, bmp, jpeg };

// "png", "gif", "bmp", "jpeg" (also "jpg"); nullopt for anything else.
std::optional<CaptchaFormat> captcha_format_from_name(std::string_view name);
const char *captcha_content_type(CaptchaFormat format);

// A picture of `code` (ASCII characters; 4 digits normally) with some noise that leaves the
// characters readable, encoded in `format`. The same code and seed give the same picture.
Bytes draw_captcha(std::string_view code, CaptchaFormat format, std::uint32_t seed);

// The code each session was last shown. Bounded: a session lives `lifetime` after its last
// picture, and beyond `capacity` sessions the oldest go first.
class CaptchaSessions {
public:
    CaptchaSessions(std::size_t capacity, std::chrono::seconds lifetime, std::uint64_t seed);

    // Remembers `code` for `session` when it is a live session, else for a new one; returns
    // the session.
    std::string remember(std::string_view session, std::string code);
    // The code of a live session.
    std::optional<std::string> code(std::string_view session);
    void forget(std::string_view session);
    std::size_t size();

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string code;
        Clock::time_point shown;
    };
    void expire(Clock::time_point now);
    std::string new_session_id();

    const std::size_t capacity_;
    const std::chrono::seconds lifetime_;
    std::mutex mutex_;
    std::mt19937_64 random_;
    std::unordered_map<std::string, Entry> sessions_;
    std::deque<std::pair<Clock::time_point, std::string>> order_; // may hold stale entries
};

} // namespace lorvane::service
