#pragma once
// Fast search for a byte string, without regard to characters: the engine under find_text.
#include <cstddef>
#include <string_view>

namespace lorvane {

// The first position at or after `from` where `needle` occurs in `haystack`, or npos. An empty
// needle is found at `from` (when `from` <= size).
std::size_t find_bytes(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// The same search without the wider vectors that newer processors offer: the path an older
// processor takes, callable on any so that tests reach it.
std::size_t find_bytes_narrow(std::string_view haystack, std::string_view needle, std::size_t from = 0);

} // namespace lorvane
