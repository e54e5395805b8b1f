#pragma once
// The native objects the wrappers own: Qt values in small records. Internal to the layer (the
// wrappers' headers only forward-declare them).
#include "gfx/gfx_types.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lorvane::gfx {

QColor qt_color(Argb argb);
Argb argb_of(const QColor &colour);

// A path as GDI+ keeps it: points with a type byte each, so that figures, close flags and
// markers survive a round trip through get/set.
struct GfxPathData {
    std::vector<QPointF> points;
    std::vector<std::uint8_t> types;
    FillMode fill_mode = FillMode::Alternate;
    bool new_figure = true;

    QPainterPath painter_path() const;
    // Appends an open piece (line, arc, Bézier, curve): continues the open figure.
    void append_open(const std::vector<QPointF> &piece, std::uint8_t type);
    // Appends a closed figure (rectangle, ellipse, polygon, pie).
    void append_closed(const std::vector<QPointF> &piece, std::uint8_t type);
    // Replaces the content by a Qt path's elements.
    void assign(const QPainterPath &path);
};

// Arc of the ellipse in `rect` as a start point and cubic Bézier segments (1 + 3n points).
std::vector<QPointF> arc_beziers(const QRectF &rect, double start_degrees, double sweep_degrees);
// Cardinal spline through `points` (segments from `offset`), as 1 + 3n Bézier points.
std::vector<QPointF> curve_beziers(const std::vector<QPointF> &points, int offset, int segments, double tension,
                                   bool closed);

// A region: everything (infinite) or the area a path encloses.
struct GfxRegionData {
    bool infinite = true;
    QPainterPath path;
    QPainterPath area() const; // the infinite region as a very large rectangle
};
void combine_region(GfxRegionData &target, const GfxRegionData &other, CombineMode mode);

struct GfxBrushData {
    BrushType type = BrushType::SolidColor;
    Argb colour = 0xFF000000;
    // Linear gradient.
    QPointF start;
    QPointF end;
    QRectF rect;
    Argb colours[2] = {0, 0};
    WrapMode wrap = WrapMode::Tile;
    bool gamma = false;
    std::vector<float> blend_factors;
    std::vector<float> blend_positions;
    std::vector<Argb> preset_colours;
    std::vector<float> preset_positions;
    QTransform transform;
    // Path gradient.
    GfxPathData boundary;
    Argb centre_colour = 0xFFFFFFFF;
    std::vector<Argb> surround;
    QPointF centre;
    QPointF focus_scales;

    QBrush qt_brush() const;
};

struct GfxPenData {
    Argb colour = 0xFF000000;
    float width = 1;
    GfxUnit unit = GfxUnit::World;
    LineCap start_cap = LineCap::Flat;
    LineCap end_cap = LineCap::Flat;
    DashCap dash_cap = DashCap::Flat;
    LineJoin join = LineJoin::Miter;
    float miter_limit = 10;
    PenAlignment alignment = PenAlignment::Center;
    QTransform transform;
    std::optional<GfxBrushData> brush;
    DashStyle dash_style = DashStyle::Solid;
    float dash_offset = 0;
    std::vector<float> dash_pattern;
    std::vector<float> compound;

    QPen qt_pen() const;
};

struct GfxFontData {
    QString family;
    float size = 0;
    std::int32_t style = FontStyleRegular;
    GfxUnit unit = GfxUnit::Point;

    // The Qt font whose em is `em_logical` units of a device with `dpi` dots per inch.
    QFont qt_font(double em_logical, double dpi) const;
    // Em size in pixels at `dpi`.
    double em_pixels(double dpi) const;
};

struct GfxFontFamilyData {
    QString name;
};
struct GfxFontCollectionData {};

struct GfxStringFormatData {
    std::int32_t flags = 0;
    std::uint16_t language = 0;
    StringAlignment align = StringAlignment::Near;
    StringAlignment line_align = StringAlignment::Near;
    StringTrimming trimming = StringTrimming::Character;
    HotkeyPrefix hotkey = HotkeyPrefix::None;
    float first_tab_offset = 0;
    std::vector<float> tab_stops;
    std::uint16_t digit_language = 0;
    DigitSubstitute digit_method = DigitSubstitute::User;
    std::vector<CharacterRange> ranges;
};

struct GfxPropertyItemData {
    std::uint32_t id = 0;
    std::uint16_t type = 0;
    QByteArray value;
};

struct GfxGraphicsData;

// Graphics contexts open on an image; a copy of the image starts with none.
struct GfxPainterList {
    std::vector<GfxGraphicsData *> list;
    GfxPainterList() = default;
    GfxPainterList(const GfxPainterList &) {}
    GfxPainterList &operator=(const GfxPainterList &) { return *this; }
};

struct GfxImageData {
    QImage image;               // the active frame; what graphics contexts paint on
    std::vector<QImage> frames; // every frame, when there is more than one
    QString raw_format;         // GUID text
    QString frame_dimension;
    std::size_t active_frame = 0;
    std::map<std::uint32_t, GfxPropertyItemData> properties;
    // Pixels handed out by lock_bits, written back by unlock_bits when asked.
    struct Lock {
        QRect rect;
        QImage buffer;
        std::uint32_t flags = 0;
    };
    std::optional<Lock> lock;
    GfxPainterList painters;

    GfxImageData() = default;
    GfxImageData(const GfxImageData &) = default;
    GfxImageData &operator=(const GfxImageData &) = default;
    // Ends the painters still open on the image, so none paints on freed pixels.
    ~GfxImageData();
    bool busy() const { return !painters.list.empty() || lock.has_value(); }
};

struct GfxGraphicsData {
    GfxImageData *source = nullptr;
    QImage *target = nullptr;
    QPainter painter;
    QTransform world;
    GfxUnit page_unit = GfxUnit::Display;
    float page_scale = 1;
    QPoint rendering_origin;
    CompositingMode compositing = CompositingMode::SourceOver;
    CompositingQuality compositing_quality = CompositingQuality::Default;
    TextRenderingHint text_hint = TextRenderingHint::SystemDefault;
    std::uint32_t text_contrast = 4;
    InterpolationMode interpolation = InterpolationMode::Bilinear;
    SmoothingMode smoothing = SmoothingMode::None;
    PixelOffsetMode pixel_offset = PixelOffsetMode::Default;
    bool clipped = false;
    QPainterPath clip_device; // in device pixels, while clipped

    struct Saved {
        std::uint32_t id;
        QTransform world;
        GfxUnit page_unit;
        float page_scale;
        bool clipped;
        QPainterPath clip_device; // in device pixels
        CompositingMode compositing;
        CompositingQuality compositing_quality;
        TextRenderingHint text_hint;
        InterpolationMode interpolation;
        SmoothingMode smoothing;
        PixelOffsetMode pixel_offset;
    };
    std::vector<Saved> saved;
    std::uint32_t next_state = 1;

    GfxGraphicsData() = default;
    GfxGraphicsData(const GfxGraphicsData &) = delete;
    GfxGraphicsData &operator=(const GfxGraphicsData &) = delete;
    ~GfxGraphicsData();
    void detach(); // ends the painting and forgets the image

    double dpi_x() const;
    double dpi_y() const;
    // Page units to device pixels.
    QTransform page_transform() const;
    // Pushes world × page and the quality modes into the painter.
    void apply();
};

double unit_pixels(GfxUnit unit, double dpi); // one unit in pixels; 0 for World
bool valid_rect(const QRectF &rect);
inline QRectF qt_rect(const GfxRectF &r)
{
    return {r.x, r.y, r.width, r.height};
}
inline QRectF qt_rect(const GfxRect &r)
{
    return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
            static_cast<double>(r.height)};
}
inline QRectF qt_rect_f(float x, float y, float w, float h)
{
    return {x, y, w, h};
}
inline QPainterPath rect_path(const QRectF &rect)
{
    QPainterPath p;
    p.addRect(rect);
    return p;
}
inline GfxRectF gfx_rect(const QRectF &r)
{
    return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
            static_cast<float>(r.height())};
}
inline GfxRect gfx_rect_i(const QRectF &r)
{
    return {static_cast<std::int32_t>(r.x()), static_cast<std::int32_t>(r.y()), static_cast<std::int32_t>(r.width()),
            static_cast<std::int32_t>(r.height())};
}
std::vector<QPointF> qt_points(const std::vector<GfxPointF> &points);
std::vector<QPointF> qt_points(const std::vector<GfxPoint> &points);

QString text_from_gbk(std::string_view gbk);
QString text_from_utf16(std::string_view utf16_le);
std::string gbk_from_text(const QString &text);
std::string utf16_from_text(const QString &text);

} // namespace lorvane::gfx
