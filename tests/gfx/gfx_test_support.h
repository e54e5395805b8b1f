#pragma once
// Small pictures for the graphics tests, made with the layer itself.
#include "gfx/gfx_brush.h"
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_image.h"
#include "gfx/gfx_status.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvane::gfx::test {

// A bitmap of `width` × `height`, transparent.
inline void make_bitmap(GfxBitmap &bitmap, int width, int height)
{
    ASSERT_TRUE(bitmap.create(width, height));
}

// Picture bytes in `format` of a 4 × 3 picture with six distinct opaque colours.
inline std::string sample_picture(std::string_view format)
{
    GfxBitmap bitmap;
    bitmap.create(4, 3);
    const Argb colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFF00};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            bitmap.set_pixel(x, y, colours[(x / 2 + y * 2) % 6]);
        }
    }
    return bitmap.save_to_bytes(format);
}

inline int channel(Argb colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

// Colours equal within `tolerance` on each channel.
inline bool near_colour(Argb a, Argb b, int tolerance)
{
    for (const int shift : {0, 8, 16, 24}) {
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}

} // namespace lorvane::gfx::test
