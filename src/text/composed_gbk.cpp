/*
 * Converts UTF-8 to GBK after composing it to NFC with utf8proc, so that a letter followed by a
 * combining mark becomes the one precomposed character GBK can write. Pure ASCII is returned
 * unchanged without calling utf8proc.
 */
#include "text/composed_gbk.h"

#include <cstdlib>
#include <memory>

#include <utf8proc.h>

#include "text/gbk_codec.h"

namespace lorvane {

Text composed_gbk(std::string_view utf8)
{
    if (is_ascii(utf8))
        return Text(utf8);
    utf8proc_uint8_t *mapped = nullptr;
    const utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(utf8.data()),
                                               static_cast<utf8proc_ssize_t>(utf8.size()), &mapped,
                                               static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // utf8proc_map allocates its result with malloc, so free releases it; when the call fails,
    // `mapped` stays null and nothing is freed.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    // Only an allocation failure or invalid UTF-8 (which the caller rules out) fails: the text
    // is then converted as it stands.
    const utf8proc_uint8_t *at = size >= 0 ? mapped : reinterpret_cast<const utf8proc_uint8_t *>(utf8.data());
    utf8proc_ssize_t left = size >= 0 ? size : static_cast<utf8proc_ssize_t>(utf8.size());
    Text out;
    out.reserve(static_cast<std::size_t>(left));
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(at, left, &cp);
        // A byte utf8proc_iterate cannot read becomes one '?' and is skipped alone, so the loop
        // always advances.
        if (length <= 0) {
            out.push_back('?');
            ++at;
            --left;
            continue;
        }
        gbk::append_gbk(out, static_cast<char32_t>(cp));
        at += length;
        left -= length;
    }
    return out;
}

} // namespace lorvane
