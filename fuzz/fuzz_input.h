#pragma once
// Cuts one fuzz input into the arguments of a call: switches and small numbers from the first
// bytes, then texts separated by "|||" (so hand-made seeds stay readable), the last text taking
// whatever is left. A missing piece reads as 0 or empty, so every input is a valid call.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lorvane::fuzz {

inline constexpr std::string_view kSeparator = "|||";

class FuzzInput {
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : rest_(reinterpret_cast<const char *>(data), size) {}

    // One byte (0 when the input is used up).
    std::uint8_t byte()
    {
        if (rest_.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }

    bool flag() { return (byte() & 1) != 0; }

    // A signed number from the next eight bytes (little-endian; fewer when the input ends).
    std::int64_t number()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return static_cast<std::int64_t>(value);
    }

    // The text up to the next separator (which is consumed), or everything left.
    std::string_view text()
    {
        const std::size_t at = rest_.find(kSeparator);
        if (at == std::string_view::npos)
            return rest();
        const std::string_view piece = rest_.substr(0, at);
        rest_.remove_prefix(at + kSeparator.size());
        return piece;
    }

    // Everything left.
    std::string_view rest()
    {
        const std::string_view all = rest_;
        rest_ = {};
        return all;
    }

private:
    std::string_view rest_;
};

// A broken promise of the code under test: reported and ended like a crash, so the fuzzer keeps
// the input.
inline void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace lorvane::fuzz
