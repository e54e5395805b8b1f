/*
 * Turns the skin's 0x00BBGGRR colours into 0xAARRGGBB, records set_veil's settings, and settles
 * the accent that set_background uses.
 */
#include "skin/skin_settings.h"

#include <algorithm>

namespace lorvane::skin {

// Swaps the red and blue bytes into ARGB order. For example, 0x00332211 gives 0xFF112233 when
// use_alpha is false. With use_alpha the alpha is clamped, so 300 becomes 255.
std::uint32_t to_argb(ColourRef colour, int alpha, bool use_alpha)
{
    const std::uint32_t red = colour & 0xFFU;
    const std::uint32_t green = (colour >> 8) & 0xFFU;
    const std::uint32_t blue = (colour >> 16) & 0xFFU;
    const std::uint32_t a = use_alpha ? static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) : 255U;
    return (a << 24) | (red << 16) | (green << 8) | blue;
}

void set_veil(SkinSettings &settings, bool controls_enabled, std::optional<int> veil_alpha, bool control_outline)
{
    settings.controls_enabled = controls_enabled;
    settings.veil_alpha_given = veil_alpha.has_value();
    // A missing alpha still stores the default, but veil_alpha_given stays false, so
    // answers_colours reports false.
    settings.veil_alpha = std::clamp(veil_alpha.value_or(kDefaultVeilAlpha), 0, 255);
    settings.control_outline = control_outline;
}

ColourRef resolve_accent(std::optional<std::int64_t> requested, ColourRef background)
{
    if (!requested) {
        return kDefaultAccent;
    }
    if (*requested == -1) {
        return background;
    }
    // Keeps only the low 24 bits, so any high byte passed in is dropped.
    return static_cast<ColourRef>(*requested) & 0xFFFFFFU;
}

} // namespace lorvane::skin
