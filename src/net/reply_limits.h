#pragma once
// How much of a reply a call takes unless it says otherwise: far beyond any page of the
// service, small enough that a server streaming without end cannot exhaust memory.
#include <cstddef>

namespace lorvane {

inline constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{16} << 20;

} // namespace lorvane
