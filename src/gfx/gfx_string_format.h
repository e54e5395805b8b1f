#pragma once
// GfxStringFormat: how text is laid out in a rectangle (alignment, wrapping, clipping,
// trimming, mnemonic prefixes, tab stops, measurable character ranges).
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"

#include <vector>

namespace lorvane::gfx {

struct GfxStringFormatData;

class GfxStringFormat final : public GfxObject<GfxStringFormatData> {
public:
    GfxStringFormat();
    ~GfxStringFormat();

    bool delete_object();
    bool create(std::int32_t flags = 0, std::uint16_t language = 0);
    bool create_generic_default();
    // Typographic: no clipping, no line limit padding (GDI+'s flags 0x6004).
    bool create_generic_typographic();
    bool clone(GfxStringFormat &result) const;
    bool set_flags(std::int32_t flags);
    std::int32_t flags() const;
    bool set_align(StringAlignment align);
    StringAlignment align() const;
    bool set_line_align(StringAlignment align);
    StringAlignment line_align() const;
    bool set_trimming(StringTrimming trimming);
    StringTrimming trimming() const;
    bool set_hotkey_prefix(HotkeyPrefix prefix);
    HotkeyPrefix hotkey_prefix() const;
    bool set_tab_stops(float first_tab_offset, const std::vector<float> &tab_stops);
    std::int32_t tab_stop_count() const;
    // `tab_stops` is resized to the count.
    bool tab_stops(float &first_tab_offset, std::vector<float> &tab_stops) const;
    bool set_digit_substitution(std::uint16_t language, DigitSubstitute method);
    bool digit_substitution(std::uint16_t &language, DigitSubstitute &method) const;
    // At most 32 ranges, as GDI+ allows.
    bool set_measurable_character_ranges(const std::vector<CharacterRange> &ranges);
    std::int32_t measurable_character_range_count() const;
};

} // namespace lorvane::gfx
