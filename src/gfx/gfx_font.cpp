/*
 * Implements the font wrappers on top of Qt's font database. A font family holds only a resolved
 * family name, found by case-insensitive lookup among the installed families or their substitutes,
 * or by a generic style hint. Family metrics come from a QRawFont resized to its own units per em,
 * so they are in design units. A font stores a family name, size, style bits and unit, and derives
 * its line height from those design metrics and a dpi. Each call records its outcome through ok(),
 * invalid() or gfx_report in GfxLastStatus, and a failed create leaves the wrapper empty.
 */
#include "gfx/gfx_font.h"

#include "gfx/gfx_graphics.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>

#include <cmath>

namespace lorvane::gfx {
namespace {

// The installed family a name designates (its own spelling from the database), or empty.
QString installed_family(const QString &name)
{
    // Blank or whitespace-only names match nothing.
    if (name.trimmed().isEmpty()) {
        return {};
    }
    // Direct matches come first: a name typed in any letter case comes back in the database's own
    // spelling.
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        if (family.compare(name, Qt::CaseInsensitive) == 0) {
            return family;
        }
    }
    // Only when no family matches directly are Qt's substitutes for the name tried, in their
    // listed order.
    for (const QString &substitute : QFont::substitutes(name)) {
        for (const QString &family : families) {
            if (family.compare(substitute, Qt::CaseInsensitive) == 0) {
                return name; // keep the asked name: Qt maps it when the font is used
            }
        }
    }
    return {};
}

// Metrics in font design units; em of 0 marks a font Qt could not load, and callers test em to
// detect that.
struct DesignMetrics {
    double em = 0;
    double ascent = 0;
    double descent = 0;
    double line_spacing = 0;
};

DesignMetrics design_metrics(const QString &family, std::int32_t style)
{
    QFont font(family);
    font.setBold((style & FontStyleBold) != 0);
    font.setItalic((style & FontStyleItalic) != 0);
    // Any positive pixel size serves to obtain a valid QRawFont; 256 is used only so unitsPerEm
    // can be read.
    font.setPixelSize(256);
    QRawFont raw = QRawFont::fromFont(font);
    DesignMetrics m;
    if (!raw.isValid() || raw.unitsPerEm() <= 0) {
        return m;
    }
    m.em = raw.unitsPerEm();
    // Resizing to unitsPerEm makes one pixel one design unit, so ascent and descent come out in
    // design units. Example: with 2048 units per em the raw font is set to 2048 px and an ascent
    // of 1854.3 rounds to 1854.
    raw.setPixelSize(m.em);
    m.ascent = std::round(raw.ascent());
    m.descent = std::round(raw.descent());
    // Leading is added before rounding, so line spacing can differ by one from the sum of the
    // rounded parts.
    m.line_spacing = std::round(raw.ascent() + raw.descent() + raw.leading());
    return m;
}

} // namespace

GfxFontCollection::GfxFontCollection() = default;
GfxFontCollection::~GfxFontCollection() = default;

std::int32_t GfxFontCollection::family_count() const
{
    // Counts the whole database on each call and always reports success.
    ok();
    return static_cast<std::int32_t>(QFontDatabase::families().size());
}

std::int32_t GfxFontCollection::family_list(std::int32_t wanted,
                                            std::vector<std::unique_ptr<GfxFontFamily>> &families) const
{
    // Checked before families is touched, so a bad count leaves the caller's vector as it was.
    if (wanted < 1) {
        invalid();
        return 0;
    }
    const QStringList names = QFontDatabase::families();
    families.clear();
    for (const QString &name : names) {
        // Stops at wanted entries. Example: wanted 3 among 200 installed families yields the first
        // three in database order and returns 3.
        if (static_cast<std::int32_t>(families.size()) >= wanted) {
            break;
        }
        auto data = std::make_unique<GfxFontFamilyData>();
        data->name = name;
        families.push_back(std::make_unique<GfxFontFamily>());
        // Each entry gets its own family data holding the name, independent of this collection.
        families.back()->attach_native_handle(std::move(data));
    }
    ok();
    return static_cast<std::int32_t>(families.size());
}

GfxFontFamily::GfxFontFamily() = default;
GfxFontFamily::~GfxFontFamily() = default;

bool GfxFontFamily::delete_object()
{
    // Deleting an empty wrapper returns false without setting any status.
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxFontFamily::create_named(const QString &name)
{
    // Reset first so a failed lookup leaves no earlier family behind.
    native_.reset();
    const QString family = installed_family(name);
    if (family.isEmpty()) {
        return gfx_report(GfxStatus::FontFamilyNotFound);
    }
    native_ = std::make_unique<GfxFontFamilyData>();
    native_->name = family;
    return ok();
}

// The collection argument is ignored; the lookup always searches the installed fonts, after
// converting the name from GBK.
bool GfxFontFamily::create(std::string_view gbk_name, const GfxFontCollection *)
{
    return create_named(text_from_gbk(gbk_name));
}

bool GfxFontFamily::create_utf16(std::string_view utf16_name, const GfxFontCollection *)
{
    return create_named(text_from_utf16(utf16_name));
}

bool GfxFontFamily::create_generic(int hint)
{
    QFont font;
    font.setStyleHint(static_cast<QFont::StyleHint>(hint));
    // Clearing the family list leaves only the generic name set next, so that name and the style
    // hint decide what QFontInfo resolves.
    font.setFamilies({});
    font.setFamily(hint == QFont::Monospace
                       ? QStringLiteral("monospace")
                       : (hint == QFont::Serif ? QStringLiteral("serif") : QStringLiteral("sans-serif")));
    // QFontInfo reports the family Qt actually matched, so the stored name is a concrete family
    // rather than the generic alias.
    const QString family = QFontInfo(font).family();
    if (family.isEmpty()) {
        native_.reset();
        return gfx_report(GfxStatus::FontFamilyNotFound);
    }
    native_ = std::make_unique<GfxFontFamilyData>();
    native_->name = family;
    return ok();
}

bool GfxFontFamily::create_generic_sans_serif()
{
    return create_generic(QFont::SansSerif);
}

bool GfxFontFamily::create_generic_serif()
{
    return create_generic(QFont::Serif);
}

bool GfxFontFamily::create_generic_monospace()
{
    return create_generic(QFont::Monospace);
}

bool GfxFontFamily::clone(GfxFontFamily &result) const
{
    if (!native_) {
        return invalid();
    }
    // result receives its own copy of the data; this wrapper keeps its family.
    result.attach_native_handle(std::make_unique<GfxFontFamilyData>(*native_));
    return ok();
}

Text GfxFontFamily::name() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return gbk_from_text(native_->name.left(31)); // GDI+ fills a 32-unit buffer
}

Bytes GfxFontFamily::name_utf16() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return utf16_from_text(native_->name.left(31));
}

bool GfxFontFamily::is_style_available(std::int32_t style) const
{
    if (!native_) {
        // An empty wrapper records InvalidParameter and answers false.
        return invalid() && false;
    }
    ok();
    // A style counts as available when Qt can load a raw font for the family with those bold and
    // italic bits; the underline and strikeout bits play no part.
    return design_metrics(native_->name, style).em > 0;
}

std::uint16_t GfxFontFamily::em_height(std::int32_t style) const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    // The status is Ok even when the raw font fails to load; the metric then reads 0, as in the
    // three getters below.
    return static_cast<std::uint16_t>(design_metrics(native_->name, style).em);
}

std::uint16_t GfxFontFamily::cell_ascent(std::int32_t style) const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::uint16_t>(design_metrics(native_->name, style).ascent);
}

std::uint16_t GfxFontFamily::cell_descent(std::int32_t style) const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::uint16_t>(design_metrics(native_->name, style).descent);
}

std::uint16_t GfxFontFamily::line_spacing(std::int32_t style) const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::uint16_t>(design_metrics(native_->name, style).line_spacing);
}

GfxFont::GfxFont() = default;
GfxFont::~GfxFont() = default;

bool GfxFont::delete_object()
{
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxFont::create(const GfxFontFamily &family, float em_size, std::int32_t style, GfxUnit unit)
{
    native_.reset();
    // Accepted: a family holding data, a positive size (NaN fails the !(> 0) test), a unit from 0
    // to 6 other than Display, and style bits 0 to 15.
    if (family.native_handle() == nullptr || !(em_size > 0) || unit == GfxUnit::Display ||
        static_cast<std::int32_t>(unit) < 0 || static_cast<std::int32_t>(unit) > 6 || style < 0 || style > 15) {
        return invalid();
    }
    native_ = std::make_unique<GfxFontData>();
    // Only the family name is copied; the font keeps no link to the family wrapper, which may be
    // deleted afterwards.
    native_->family = family.native_handle()->name;
    native_->size = em_size;
    native_->style = style;
    native_->unit = unit;
    return ok();
}

bool GfxFont::create_default_gui_font()
{
    native_.reset();
    if (QGuiApplication::instance() == nullptr) {
        return gfx_report(GfxStatus::GenericError);
    }
    const QFont font = QGuiApplication::font();
    const QFontInfo info(font);
    native_ = std::make_unique<GfxFontData>();
    native_->family = font.family();
    // The em in pixels at the screen's 96 dpi, as a font made from a LOGFONT has it.
    native_->size = static_cast<float>(font.pixelSize() > 0 ? font.pixelSize() : info.pointSizeF() * 96.0 / 72.0);
    native_->unit = GfxUnit::World;
    native_->style = (font.bold() ? FontStyleBold : 0) | (font.italic() ? FontStyleItalic : 0) |
                     (font.underline() ? FontStyleUnderline : 0) | (font.strikeOut() ? FontStyleStrikeout : 0);
    return ok();
}

bool GfxFont::create_from(GfxFontFamily &family, float em_size, std::int32_t style, GfxUnit unit)
{
    // An empty family means the lookup already failed and set its status.
    if (!family.has_object()) {
        native_.reset();
        return false; // the family step's status stands
    }
    const bool created = create(family, em_size, style, unit);
    // delete_object calls ok() and would overwrite the status of create, so it is saved here and
    // restored after.
    const std::int32_t status = GfxLastStatus;
    // The temporary family is deleted whether or not the font was made; the font keeps only the
    // name.
    family.delete_object();
    GfxLastStatus = status;
    return created;
}

bool GfxFont::create(std::string_view gbk_family, float em_size, std::int32_t style, GfxUnit unit)
{
    GfxFontFamily family;
    family.create(gbk_family);
    return create_from(family, em_size, style, unit);
}

bool GfxFont::create_utf16(std::string_view utf16_family, float em_size, std::int32_t style, GfxUnit unit)
{
    GfxFontFamily family;
    family.create_utf16(utf16_family);
    return create_from(family, em_size, style, unit);
}

bool GfxFont::clone(GfxFont &result) const
{
    if (!native_) {
        return invalid();
    }
    result.attach_native_handle(std::make_unique<GfxFontData>(*native_));
    return ok();
}

bool GfxFont::family(GfxFontFamily &result) const
{
    if (!native_) {
        return invalid();
    }
    // The family is rebuilt from the stored name without checking it is still installed.
    auto data = std::make_unique<GfxFontFamilyData>();
    data->name = native_->family;
    result.attach_native_handle(std::move(data));
    return ok();
}

std::int32_t GfxFont::style() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return native_->style;
}

float GfxFont::size() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return native_->size;
}

GfxUnit GfxFont::unit() const
{
    if (!native_) {
        invalid();
        return GfxUnit::World;
    }
    ok();
    return native_->unit;
}

float GfxFont::height_given_dpi(float dpi) const
{
    if (!native_ || !(dpi > 0)) {
        invalid();
        return 0;
    }
    const DesignMetrics m = design_metrics(native_->family, native_->style);
    // em 0 means Qt could not load the raw font; reported as GenericError rather than
    // InvalidParameter.
    if (m.em <= 0) {
        gfx_report(GfxStatus::GenericError);
        return 0;
    }
    ok();
    // Design line spacing over em, scaled by em_pixels for this dpi. Example: line spacing 2355,
    // em 2048 and 16 em pixels give about 18.4.
    return static_cast<float>(m.line_spacing / m.em * native_->em_pixels(dpi));
}

float GfxFont::height(const GfxGraphics *graphics) const
{
    const GfxGraphicsData *g = graphics != nullptr ? graphics->native_handle() : nullptr;
    // Without a graphics, or without its native data, the height is computed for 96 dpi and stays
    // in pixels.
    const double dpi = g != nullptr ? g->dpi_y() : 96.0;
    const float pixels = height_given_dpi(static_cast<float>(dpi));
    // A failed pixel computation is passed through unconverted, as is every result when no
    // graphics data exists.
    if (g == nullptr || GfxLastStatus != 0) {
        return pixels;
    }
    // Pixels per page unit times page scale divides the pixel height. Example: 18.4 px at 2 pixels
    // per unit gives 9.2; a non-positive divisor leaves the pixel value.
    const double per_unit = unit_pixels(g->page_unit, dpi) * g->page_scale;
    return per_unit > 0 ? static_cast<float>(pixels / per_unit) : pixels;
}

} // namespace lorvane::gfx
