#pragma once
// The statuses most of the layer's calls end with, and the range check of an enumeration
// argument. Internal to the layer (the wrappers' headers do not include it).
#include "gfx/gfx_status.h"

#include <cstdint>

namespace lorvane::gfx {

// InvalidParameter: false.
inline bool invalid()
{
    return gfx_report(GfxStatus::InvalidParameter);
}

// Ok: true.
inline bool ok()
{
    return gfx_report(GfxStatus::Ok);
}

// An enumeration argument within [low, high].
template <class E>
bool in_range(E value, int low, int high)
{
    const auto v = static_cast<std::int32_t>(value);
    return v >= low && v <= high;
}

} // namespace lorvane::gfx
