#pragma once
// Records laid out by hand for the record layer's tests, so that a test can also damage the
// directory or the leader exactly where it wants.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace lorvane::marc::hand {

using Fields = std::vector<std::pair<std::string, std::string>>;

// 24-byte leader (length and base address filled in), 12-byte directory entries, each field's
// data followed by its terminator.
inline std::string build(std::string leader, const Fields &fields)
{
    std::string directory;
    std::string data;
    for (const auto &[tag, content] : fields) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "%s%04zu%05zu", tag.c_str(), content.size() + 1, data.size());
        directory += entry;
        data += content + "\x1E";
    }
    const std::size_t base = 24 + directory.size() + 1;
    const std::size_t length = base + data.size() + 1;
    char number[8];
    std::snprintf(number, sizeof number, "%05zu", length);
    leader.replace(0, 5, number);
    std::snprintf(number, sizeof number, "%05zu", base);
    leader.replace(12, 5, number);
    return leader + directory + "\x1E" + data + "\x1D";
}

} // namespace lorvane::marc::hand
