/*
 * Turns Qt fonts into cached gfx fonts and draws caption text with them. font_for builds one font
 * per distinct QFont, and draw_caption lays the text out on one unwrapped line, vertically centred
 * in the given rectangle.
 */
#include "skin/skin_captions.h"

#include <QFontInfo>
#include <QRectF>

namespace lorvane::skin {
namespace {

std::int32_t style_of(const QFont &font)
{
    std::int32_t style = gfx::FontStyleRegular;
    // DemiBold and heavier count as bold; lighter weights stay regular.
    if (font.weight() >= QFont::DemiBold) {
        style |= gfx::FontStyleBold;
    }
    if (font.italic()) {
        style |= gfx::FontStyleItalic;
    }
    if (font.underline()) {
        style |= gfx::FontStyleUnderline;
    }
    if (font.strikeOut()) {
        style |= gfx::FontStyleStrikeout;
    }
    return style;
}

std::string utf16_bytes(const QString &text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (const QChar c : text) {
        // Each UTF-16 unit becomes two bytes, low byte first, and a surrogate pair stays as its
        // two units.
        const char16_t unit = c.unicode();
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace

const gfx::GfxFont *CaptionFonts::font_for(const QFont &font)
{
    // Lookup is linear by QFont equality. The pointer handed out belongs to the unique_ptr, so it
    // stays valid when fonts_ grows.
    for (const auto &[known, made] : fonts_) {
        if (known == font) {
            return made.get();
        }
    }
    // The size in pixels, as the font shows on the screen (12 when it has none).
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    if (pixels <= 0) {
        pixels = 12;
    }
    const std::int32_t style = style_of(font);
    auto made = std::make_unique<gfx::GfxFont>();
    // If no font can be made from the family's name, the generic sans-serif family is tried. If
    // that fails too, nothing is cached, so the next call tries again.
    if (!made->create_utf16(utf16_bytes(font.family()), static_cast<float>(pixels), style, gfx::GfxUnit::Pixel)) {
        gfx::GfxFontFamily family;
        if (!family.create_generic_sans_serif() ||
            !made->create(family, static_cast<float>(pixels), style, gfx::GfxUnit::Pixel)) {
            return nullptr;
        }
    }
    fonts_.emplace_back(font, std::move(made));
    return fonts_.back().second.get();
}

void draw_caption(gfx::GfxGraphics &graphics, const gfx::GfxFont &font, const QString &text, const QRectF &layout,
                  const CaptionLook &look)
{
    gfx::GfxStringFormat format;
    format.create(gfx::kStringFormatFlagsNoWrap);
    format.set_align(look.centred ? gfx::StringAlignment::Center : gfx::StringAlignment::Near);
    format.set_line_align(gfx::StringAlignment::Center);
    format.set_hotkey_prefix(look.show_hotkeys ? gfx::HotkeyPrefix::Show : gfx::HotkeyPrefix::Hide);
    gfx::GfxSolidBrush ink;
    ink.create(look.colour);
    graphics.draw_string_utf16(utf16_bytes(text), font,
                               {static_cast<float>(layout.x()), static_cast<float>(layout.y()),
                                static_cast<float>(layout.width()), static_cast<float>(layout.height())},
                               &format, ink);
}

} // namespace lorvane::skin
