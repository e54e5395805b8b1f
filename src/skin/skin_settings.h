#pragma once
// The skin's process-wide settings and the colour conversion of its drawing. Colours are
// Windows colour values (0x00BBGGRR) as the settings were written for; `to_argb` turns one into
// the graphics layer's 0xAARRGGBB.
#include <cstdint>
#include <optional>
#include <string>

namespace lorvane::skin {

using ColourRef = std::uint32_t; // 0x00BBGGRR

inline constexpr ColourRef kDefaultAccent = 0xDDCA22; // RGB(34, 202, 221)
inline constexpr int kDefaultVeilAlpha = 160;

std::uint32_t to_argb(ColourRef colour, int alpha, bool use_alpha);
constexpr ColourRef rgb(int red, int green, int blue)
{
    return static_cast<ColourRef>(red) | (static_cast<ColourRef>(green) << 8) | (static_cast<ColourRef>(blue) << 16);
}

// How the picture sits in the client area.
enum class Placement : std::int32_t {
    TopLeft = 0,
    TopRight = 1,
    Centred = 2,
    Stretched = 3,
    NaturalTopLeft = 4, // set_background's own default; drawn as 0
};

struct SkinSettings {
    bool controls_enabled = true;
    int veil_alpha = kDefaultVeilAlpha;
    bool veil_alpha_given = false;
    ColourRef accent = kDefaultAccent;
    bool control_outline = true;
    ColourRef background = 0; // the runtime's window colour, filled in by the engine
    std::string picture;      // encoded bytes; empty: none
    Placement placement = Placement::TopLeft;
    bool first_size_pending = true;

    // Whether the controls' colours are the skin's (palette choices): only after set_veil was
    // given an alpha; otherwise the controls keep their own colours.
    bool answers_colours() const { return controls_enabled && veil_alpha_given; }
};

// set_veil: the three settings; veil_alpha_given says whether an alpha was passed.
void set_veil(SkinSettings &settings, bool controls_enabled, std::optional<int> veil_alpha = std::nullopt,
              bool control_outline = true);

// The accent set_background settles on: -1 follows the background colour, none restores the
// default, anything else is taken as given.
ColourRef resolve_accent(std::optional<std::int64_t> requested, ColourRef background);

} // namespace lorvane::skin
