#pragma once
// How the import cuts a file's text into lines: at every CR LF pair. Every pair ends a line, an
// empty one too; what follows the last pair is a line only when it is not empty; a lone CR or
// LF does not cut.
//
// The walk steps over double-byte GBK characters, but neither CR (0x0D) nor LF (0x0A) can be the
// second byte of one (those are 0x40 and above), so every CR LF found by a plain byte search
// already lies on a character boundary; the byte search is that walk, only faster.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lorvane {

namespace line_split_detail {

// Bit 7 of each byte of the result is set exactly where `word` holds a CR byte.
inline std::uint64_t carriage_returns(std::uint64_t word)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = word ^ 0x0D0D0D0D0D0D0D0Dull;  // CR bytes become zero
    const std::uint64_t nonzero_low = (x & kLow7) + kLow7; // bit 7 set where the low 7 bits are not all zero
    return ~(nonzero_low | x | kLow7);
}

} // namespace line_split_detail

// Calls `line(std::string_view)` for each line of `text`, in order.
template <class LineFunction>
void for_each_crlf_line(std::string_view text, LineFunction &&line)
{
    const char *const begin = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    std::size_t pos = 0;
    // Eight bytes at a time while a whole word and the byte after it are in the text.
    while (pos + 9 <= size) {
        std::uint64_t word;
        std::memcpy(&word, begin + pos, sizeof word);
        std::uint64_t found = line_split_detail::carriage_returns(word);
        while (found != 0) {
            const int bit =
                std::endian::native == std::endian::little ? std::countr_zero(found) : std::countl_zero(found);
            const std::size_t at = pos + static_cast<std::size_t>(bit / 8);
            found &= found - 1;
            if (begin[at + 1] == '\n') {
                line(std::string_view(begin + start, at - start));
                start = at + 2;
            }
        }
        pos += 8;
    }
    for (; pos + 1 < size; ++pos) {
        if (begin[pos] == '\r' && begin[pos + 1] == '\n') {
            line(std::string_view(begin + start, pos - start));
            start = pos + 2;
        }
    }
    if (start < size)
        line(std::string_view(begin + start, size - start));
}

// At least the number of lines `for_each_crlf_line` gives, found quickly: one more than the
// number of line feeds.
inline std::size_t crlf_line_bound(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The number of lines `for_each_crlf_line` gives.
inline std::size_t count_crlf_lines(std::string_view text)
{
    std::size_t count = 0;
    for_each_crlf_line(text, [&count](std::string_view) { ++count; });
    return count;
}

} // namespace lorvane
