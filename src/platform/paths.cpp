/*
 * Converts between UTF-8 text and paths through char8_t strings, so bytes pass unchanged and no
 * code page is applied.
 */
#include "platform/paths.h"

namespace lorvane::platform {

std::filesystem::path path_from_utf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const std::filesystem::path &path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace lorvane::platform
