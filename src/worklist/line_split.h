#pragma once
// How the import cuts a file's text into lines: at every CR LF pair. Every pair ends a line, an
// empty one too; what follows the last pair is a line only when it is not empty; a lone CR or
// LF does not cut.
//
// The walk steps over double-byte GBK characters, but neither CR (0x0D) nor LF (0x0A) can be the
// second byte of one (those are 0x40 and above), so every CR LF found by a plain byte search
// already lies on a character boundary; the byte search is that walk, only faster.
#include <cstddef>
#include <cstring>
#include <string_view>

namespace lorvane {

// Calls `line(std::string_view)` for each line of `text`, in order.
template <class LineFunction>
void for_each_crlf_line(std::string_view text, LineFunction &&line)
{
    const char *const end = text.data() + text.size();
    const char *start = text.data();
    const char *p = start;
    while (p < end) {
        const void *cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
        if (!cr)
            break;
        const char *at = static_cast<const char *>(cr);
        if (at + 1 < end && at[1] == '\n') {
            line(std::string_view(start, static_cast<std::size_t>(at - start)));
            start = at + 2;
            p = start;
        } else {
            p = at + 1;
        }
    }
    if (start < end)
        line(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// The number of lines `for_each_crlf_line` gives.
inline std::size_t count_crlf_lines(std::string_view text)
{
    std::size_t count = 0;
    for_each_crlf_line(text, [&count](std::string_view) { ++count; });
    return count;
}

} // namespace lorvane
