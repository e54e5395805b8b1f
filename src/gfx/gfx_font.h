#pragma once
// Fonts: GfxFontFamily (a family of the installed fonts), GfxFontCollection (the installed
// fonts) and GfxFont (a family at a size, style and unit).
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"
#include "text/text.h"

#include <memory>
#include <vector>

namespace lorvane::gfx {

struct GfxFontData;
struct GfxFontFamilyData;
struct GfxFontCollectionData;
class GfxGraphics;

// The installed fonts. A name counts as installed when Qt's font database has it or one of
// the substitutions the client installs for it (宋体 → Noto Sans CJK SC and the like).
class GfxFontCollection final : public GfxObject<GfxFontCollectionData> {
public:
    GfxFontCollection();
    ~GfxFontCollection();

    std::int32_t family_count() const;
    // Up to `wanted` families into `families` (replacing its content); the number found.
    // A wanted count below 1 gives 0 and InvalidParameter.
    std::int32_t family_list(std::int32_t wanted, std::vector<std::unique_ptr<class GfxFontFamily>> &families) const;
};

class GfxFontFamily final : public GfxObject<GfxFontFamilyData> {
public:
    GfxFontFamily();
    ~GfxFontFamily();

    bool delete_object();
    // FontFamilyNotFound (14) when no installed font has the name.
    bool create(std::string_view gbk_name, const GfxFontCollection *collection = nullptr);
    bool create_utf16(std::string_view utf16_name, const GfxFontCollection *collection = nullptr);
    bool create_generic_sans_serif();
    bool create_generic_serif();
    bool create_generic_monospace();
    bool clone(GfxFontFamily &result) const;
    Text name() const;
    Bytes name_utf16() const;
    bool is_style_available(std::int32_t style) const;
    // Metrics in the font's design units.
    std::uint16_t em_height(std::int32_t style) const;
    std::uint16_t cell_ascent(std::int32_t style) const;
    std::uint16_t cell_descent(std::int32_t style) const;
    std::uint16_t line_spacing(std::int32_t style) const;

private:
    bool create_named(const QString &name);
    bool create_generic(int hint);
};

class GfxFont final : public GfxObject<GfxFontData> {
public:
    GfxFont();
    ~GfxFont();

    bool delete_object();
    bool create(const GfxFontFamily &family, float em_size, std::int32_t style = FontStyleRegular,
                GfxUnit unit = GfxUnit::Point);
    // The application's default font (the Windows default GUI font's counterpart); false
    // without a running QGuiApplication.
    bool create_default_gui_font();
    // Family from the installed fonts, then the font; a missing family fails at the family step
    // (FontFamilyNotFound) and the wrapper holds no font.
    bool create(std::string_view gbk_family, float em_size, std::int32_t style = FontStyleRegular,
                GfxUnit unit = GfxUnit::Point);
    bool create_utf16(std::string_view utf16_family, float em_size, std::int32_t style = FontStyleRegular,
                      GfxUnit unit = GfxUnit::Point);
    bool clone(GfxFont &result) const;
    bool family(GfxFontFamily &result) const;
    std::int32_t style() const;
    float size() const;
    GfxUnit unit() const;
    // Line spacing in the graphics' page units (pixels without a graphics).
    float height(const GfxGraphics *graphics = nullptr) const;
    float height_given_dpi(float dpi) const;

private:
    bool create_from(GfxFontFamily &family, float em_size, std::int32_t style, GfxUnit unit);
};

} // namespace lorvane::gfx
