/*
 * Draws captcha pictures through libgd, which is loaded at run time, and keeps the code each
 * session was last shown. draw_captcha takes every random value from one generator seeded by the
 * caller. Every libgd image and buffer is held by a deleter that gives it back to libgd.
 * CaptchaSessions keeps a map of live sessions and a deque of (time shown, id) pairs in the order
 * they were shown. expire walks that deque from the front, dropping entries that are stale, too
 * old or over capacity, and every public call holds the one mutex.
 */
#include "service/captcha.h"

#include "platform/gd_library.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lorvane::service {

namespace {

// Only made once libgd is loaded.
struct ImageDeleter {
    void operator()(gdImage *image) const { platform::gd()->gdImageDestroy(image); }
};
struct GdMemoryDeleter {
    void operator()(void *memory) const { platform::gd()->gdFree(memory); }
};

constexpr int kCharacterWidth = 16;
constexpr int kHeight = 26;

} // namespace

std::optional<CaptchaFormat> captcha_format_from_name(std::string_view name)
{
    if (name == "png")
        return CaptchaFormat::png;
    if (name == "gif")
        return CaptchaFormat::gif;
    if (name == "bmp")
        return CaptchaFormat::bmp;
    if (name == "jpeg" || name == "jpg")
        return CaptchaFormat::jpeg;
    return std::nullopt;
}

const char *captcha_content_type(CaptchaFormat format)
{
    switch (format) {
    case CaptchaFormat::gif:
        return "image/gif";
    case CaptchaFormat::bmp:
        return "image/bmp";
    case CaptchaFormat::jpeg:
        return "image/jpeg";
    case CaptchaFormat::png:
        break;
    }
    // PNG and any value outside the enum fall through to the PNG content type.
    return "image/png";
}

Bytes draw_captcha(std::string_view code, CaptchaFormat format, std::uint32_t seed)
{
    // Every random value comes from this generator in a fixed order of draws, so the same code and
    // seed repeat the picture.
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    const platform::GdFunctions *gd = platform::gd();
    // Without libgd no picture can be drawn, and the caller gets empty bytes.
    if (gd == nullptr)
        return {};
    // Each character takes 16 pixels, plus 8 pixels of margin. An empty code still gets one
    // character's width: a 4-digit code gives 72 × 26, an empty one 24 × 26.
    const int width = 8 + kCharacterWidth * static_cast<int>(std::max<std::size_t>(code.size(), 1));
    std::unique_ptr<gdImage, ImageDeleter> image(gd->gdImageCreateTrueColor(width, kHeight));
    if (!image)
        return {};
    gdImage *im = image.get();
    gd->gdImageFilledRectangle(im, 0, 0, width - 1, kHeight - 1,
                               gdTrueColor(pick(235, 255), pick(235, 255), pick(225, 250)));

    // Light noise behind the characters: dots and a few thin lines.
    for (int i = 0; i < width * kHeight / 12; ++i)
        gd->gdImageSetPixel(im, pick(0, width - 1), pick(0, kHeight - 1),
                            gdTrueColor(pick(120, 220), pick(120, 220), pick(120, 220)));
    for (int i = 0; i < 3; ++i)
        gd->gdImageLine(im, pick(0, width / 2), pick(0, kHeight - 1), pick(width / 2, width - 1), pick(0, kHeight - 1),
                        gdTrueColor(pick(150, 210), pick(150, 210), pick(150, 210)));

    // Dark characters of the large built-in font, each a little shifted.
    gdFontPtr font = gd->gdFontGetGiant();
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Each character starts 6 pixels in, at 16-pixel steps, and is shifted by −1 to +2 pixels.
        const int x = 6 + kCharacterWidth * static_cast<int>(i) + pick(-1, 2);
        // Centred on the font's height, then moved up to 3 pixels up or down.
        const int y = (kHeight - font->h) / 2 + pick(-3, 3);
        const int colour = gdTrueColor(pick(0, 90), pick(0, 90), pick(40, 130));
        gd->gdImageChar(im, font, x, y, static_cast<unsigned char>(code[i]), colour);
        gd->gdImageChar(im, font, x + 1, y, static_cast<unsigned char>(code[i]), colour); // bold
    }
    // One line across the characters, thin enough not to hide them.
    gd->gdImageLine(im, 0, pick(8, kHeight - 8), width - 1, pick(8, kHeight - 8),
                    gdTrueColor(pick(90, 160), pick(90, 160), pick(90, 160)));

    int size = 0;
    void *encoded = nullptr;
    switch (format) {
    case CaptchaFormat::png:
        encoded = gd->gdImagePngPtr(im, &size);
        break;
    case CaptchaFormat::gif: {
        // GIF needs a palette.
        std::unique_ptr<gdImage, ImageDeleter> palette(gd->gdImageCreatePaletteFromTrueColor(im, 1, 256));
        if (palette)
            encoded = gd->gdImageGifPtr(palette.get(), &size);
        break;
    }
    case CaptchaFormat::bmp:
        encoded = gd->gdImageBmpPtr(im, &size, 0);
        break;
    case CaptchaFormat::jpeg:
        encoded = gd->gdImageJpegPtr(im, &size, 90);
        break;
    }
    // The buffer is owned before the check, so libgd's own free releases it on every path, even
    // when its size is zero or less.
    std::unique_ptr<void, GdMemoryDeleter> owned(encoded);
    if (!encoded || size <= 0)
        return {};
    return Bytes(static_cast<const char *>(encoded), static_cast<std::size_t>(size));
}

CaptchaSessions::CaptchaSessions(std::size_t capacity, std::chrono::seconds lifetime, std::uint64_t seed)
    : capacity_(capacity), lifetime_(lifetime), random_(seed)
{
}

std::string CaptchaSessions::new_session_id()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // A 24-letter id, each letter drawn from A to Z.
    std::string id(24, 'A');
    std::uniform_int_distribution<int> letter(0, 25);
    for (char &c : id)
        c = kLetters[letter(random_)];
    return id;
}

void CaptchaSessions::expire(Clock::time_point now)
{
    while (!order_.empty()) {
        const auto &[shown, id] = order_.front();
        const auto found = sessions_.find(id);
        // An order entry is stale when its session is gone from the map, or was shown again later
        // so that its map entry carries a newer time. Stale entries are popped without touching
        // the map.
        const bool stale = found == sessions_.end() || found->second.shown != shown;
        // The loop stops at the first live entry that is young enough while the map is within
        // capacity; everything behind it in the deque was shown later. Over capacity, the oldest
        // live sessions go first until the count is back at capacity.
        if (!stale && now - shown < lifetime_ && sessions_.size() <= capacity_)
            break;
        if (!stale)
            sessions_.erase(found);
        order_.pop_front();
    }
}

std::string CaptchaSessions::remember(std::string_view session, std::string code)
{
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    expire(now);
    std::string id(session);
    // An empty or unknown session gets a fresh id, drawn again until it matches no live one. A
    // live session keeps its id, and its code and time are replaced.
    if (id.empty() || sessions_.find(id) == sessions_.end()) {
        do {
            id = new_session_id();
        } while (sessions_.count(id) != 0);
    }
    sessions_[id] = Entry{std::move(code), now};
    order_.emplace_back(now, id);
    // The second pass trims to capacity counting the new session; since it sits at the back of the
    // order, it goes last.
    expire(now);
    // A session shown again leaves its older entry behind in the order; rebuild it before
    // such entries pile up.
    if (order_.size() > 2 * capacity_ + 16) {
        order_.clear();
        for (const auto &[key, entry] : sessions_)
            order_.emplace_back(entry.shown, key);
        std::sort(order_.begin(), order_.end());
    }
    return id;
}

std::optional<std::string> CaptchaSessions::code(std::string_view session)
{
    std::lock_guard lock(mutex_);
    expire(Clock::now());
    const auto found = sessions_.find(std::string(session));
    if (found == sessions_.end())
        return std::nullopt;
    return found->second.code;
}

void CaptchaSessions::forget(std::string_view session)
{
    std::lock_guard lock(mutex_);
    // The session's order entry stays behind; expire later finds it stale and drops it.
    sessions_.erase(std::string(session));
}

std::size_t CaptchaSessions::size()
{
    std::lock_guard lock(mutex_);
    expire(Clock::now());
    return sessions_.size();
}

} // namespace lorvane::service
