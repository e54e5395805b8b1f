/*
 * Implements the string format object as a GfxStringFormatData of stored settings. Setters check
 * that the object exists and, for enumerations, that the value is in range, then store it; getters
 * copy the value back. Nothing here lays out text. On an uncreated object, setters fail through
 * invalid() and getters return a fixed default.
 */
#include "gfx/gfx_string_format.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"

namespace lorvane::gfx {
namespace {

bool valid_alignment(StringAlignment a)
{
    // Only Near, Center and Far pass; any other cast value is refused by both alignment setters.
    return a == StringAlignment::Near || a == StringAlignment::Center || a == StringAlignment::Far;
}

} // namespace

GfxStringFormat::GfxStringFormat() = default;
GfxStringFormat::~GfxStringFormat() = default;

bool GfxStringFormat::delete_object()
{
    // Returns false without calling invalid(), leaving the last status untouched.
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxStringFormat::create(std::int32_t flags, std::uint16_t language)
{
    // Replaces any existing data; every field other than flags and language takes
    // GfxStringFormatData's defaults.
    native_ = std::make_unique<GfxStringFormatData>();
    native_->flags = flags;
    native_->language = language;
    return ok();
}

bool GfxStringFormat::create_generic_default()
{
    return create(0, 0);
}

bool GfxStringFormat::create_generic_typographic()
{
    // create always builds the data, so native_ is set before trimming is changed; create's own
    // result is discarded in favour of the final ok().
    create(0x6004, 0);
    native_->trimming = StringTrimming::None;
    return ok();
}

bool GfxStringFormat::clone(GfxStringFormat &result) const
{
    if (!native_) {
        return invalid();
    }
    result.attach_native_handle(std::make_unique<GfxStringFormatData>(*native_));
    return ok();
}

bool GfxStringFormat::set_flags(std::int32_t flags)
{
    if (!native_) {
        return invalid();
    }
    native_->flags = flags;
    return ok();
}

std::int32_t GfxStringFormat::flags() const
{
    if (!native_) {
        // Getters on an uncreated object call invalid() and return 0, Near or None as their
        // default.
        invalid();
        return 0;
    }
    ok();
    return native_->flags;
}

bool GfxStringFormat::set_align(StringAlignment align)
{
    if (!native_ || !valid_alignment(align)) {
        return invalid();
    }
    native_->align = align;
    return ok();
}

StringAlignment GfxStringFormat::align() const
{
    if (!native_) {
        invalid();
        return StringAlignment::Near;
    }
    ok();
    return native_->align;
}

bool GfxStringFormat::set_line_align(StringAlignment align)
{
    if (!native_ || !valid_alignment(align)) {
        return invalid();
    }
    native_->line_align = align;
    return ok();
}

StringAlignment GfxStringFormat::line_align() const
{
    if (!native_) {
        invalid();
        return StringAlignment::Near;
    }
    ok();
    return native_->line_align;
}

bool GfxStringFormat::set_trimming(StringTrimming trimming)
{
    // Trimming values 0 to 5 are accepted; a value such as 6 is refused and the old setting stays.
    if (!native_ || static_cast<std::int32_t>(trimming) < 0 || static_cast<std::int32_t>(trimming) > 5) {
        return invalid();
    }
    native_->trimming = trimming;
    return ok();
}

StringTrimming GfxStringFormat::trimming() const
{
    if (!native_) {
        invalid();
        return StringTrimming::None;
    }
    ok();
    return native_->trimming;
}

bool GfxStringFormat::set_hotkey_prefix(HotkeyPrefix prefix)
{
    // Only values 0, 1 and 2 pass.
    if (!native_ || static_cast<std::int32_t>(prefix) < 0 || static_cast<std::int32_t>(prefix) > 2) {
        return invalid();
    }
    native_->hotkey = prefix;
    return ok();
}

HotkeyPrefix GfxStringFormat::hotkey_prefix() const
{
    if (!native_) {
        invalid();
        return HotkeyPrefix::None;
    }
    ok();
    return native_->hotkey;
}

bool GfxStringFormat::set_tab_stops(float first_tab_offset, const std::vector<float> &tab_stops)
{
    if (!native_) {
        return invalid();
    }
    native_->first_tab_offset = first_tab_offset;
    // The list is copied whole; an empty vector clears every stop while still storing the offset
    // given.
    native_->tab_stops = tab_stops;
    return ok();
}

std::int32_t GfxStringFormat::tab_stop_count() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::int32_t>(native_->tab_stops.size());
}

bool GfxStringFormat::tab_stops(float &first_tab_offset, std::vector<float> &tab_stops) const
{
    if (!native_) {
        return invalid();
    }
    first_tab_offset = native_->first_tab_offset;
    tab_stops = native_->tab_stops;
    return ok();
}

bool GfxStringFormat::set_digit_substitution(std::uint16_t language, DigitSubstitute method)
{
    // Methods 0 to 3 are accepted, while the language is stored unchecked.
    if (!native_ || static_cast<std::int32_t>(method) < 0 || static_cast<std::int32_t>(method) > 3) {
        return invalid();
    }
    native_->digit_language = language;
    native_->digit_method = method;
    return ok();
}

bool GfxStringFormat::digit_substitution(std::uint16_t &language, DigitSubstitute &method) const
{
    if (!native_) {
        return invalid();
    }
    language = native_->digit_language;
    method = native_->digit_method;
    return ok();
}

bool GfxStringFormat::set_measurable_character_ranges(const std::vector<CharacterRange> &ranges)
{
    if (!native_) {
        return invalid();
    }
    if (ranges.size() > 32) {
        // 33 or more ranges report ValueOverflow rather than InvalidParameter, and the earlier
        // ranges stay in place.
        return gfx_report(GfxStatus::ValueOverflow);
    }
    native_->ranges = ranges;
    return ok();
}

std::int32_t GfxStringFormat::measurable_character_range_count() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::int32_t>(native_->ranges.size());
}

} // namespace lorvane::gfx
