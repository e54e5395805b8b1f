#include "gfx/gfx_path.h"

#include "gfx/gfx_font.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_pen.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_string_format.h"

#include <QFontMetricsF>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace lorvane::gfx {
namespace {

bool invalid()
{
    return gfx_report(GfxStatus::InvalidParameter);
}

bool ok()
{
    return gfx_report(GfxStatus::Ok);
}

std::vector<QPointF> rect_points(const QRectF &r)
{
    return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
}

// The area a pen's stroke along `path` covers.
QPainterPath stroke_of(const GfxPen &pen, const QPainterPath &path)
{
    const QPen qt = pen.native_handle()->qt_pen();
    QPainterPathStroker stroker(qt);
    stroker.setWidth(std::max(qt.widthF(), 1.0));
    return stroker.createStroke(path);
}

} // namespace

GfxPath::GfxPath() = default;
GfxPath::~GfxPath() = default;

bool GfxPath::delete_object()
{
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxPath::create(FillMode fill_mode)
{
    if (fill_mode != FillMode::Alternate && fill_mode != FillMode::Winding) {
        native_.reset();
        return invalid();
    }
    native_ = std::make_unique<GfxPathData>();
    native_->fill_mode = fill_mode;
    return ok();
}

bool GfxPath::create(const std::vector<GfxPointF> &points, const std::vector<std::uint8_t> &types, FillMode fill_mode)
{
    if (points.size() != types.size() || !create(fill_mode)) {
        native_.reset();
        return invalid();
    }
    native_->points = qt_points(points);
    native_->types = types;
    native_->new_figure = types.empty() || (types.back() & kPathPointTypeCloseSubpath) != 0;
    return ok();
}

bool GfxPath::create(const std::vector<GfxPoint> &points, const std::vector<std::uint8_t> &types, FillMode fill_mode)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return create(f, types, fill_mode);
}

bool GfxPath::clone(GfxPath &result) const
{
    if (!native_) {
        return invalid();
    }
    result.attach_native_handle(std::make_unique<GfxPathData>(*native_));
    return ok();
}

bool GfxPath::reset()
{
    if (!native_) {
        return invalid();
    }
    const FillMode mode = native_->fill_mode;
    *native_ = GfxPathData();
    native_->fill_mode = mode;
    return ok();
}

FillMode GfxPath::fill_mode() const
{
    if (!native_) {
        invalid();
        return FillMode::Alternate;
    }
    ok();
    return native_->fill_mode;
}

bool GfxPath::set_fill_mode(FillMode mode)
{
    if (!native_ || (mode != FillMode::Alternate && mode != FillMode::Winding)) {
        return invalid();
    }
    native_->fill_mode = mode;
    return ok();
}

std::int32_t GfxPath::path_data(std::vector<GfxPointF> &points, std::vector<std::uint8_t> &types) const
{
    if (!native_) {
        invalid();
        return 0;
    }
    points = path_points();
    types = native_->types;
    ok();
    return static_cast<std::int32_t>(points.size());
}

std::vector<std::uint8_t> GfxPath::path_types() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return native_->types;
}

std::vector<GfxPointF> GfxPath::path_points() const
{
    if (!native_) {
        invalid();
        return {};
    }
    std::vector<GfxPointF> out;
    for (const QPointF &p : native_->points) {
        out.push_back({static_cast<float>(p.x()), static_cast<float>(p.y())});
    }
    ok();
    return out;
}

std::vector<GfxPoint> GfxPath::path_points_i() const
{
    std::vector<GfxPoint> out;
    for (const GfxPointF &p : path_points()) {
        out.push_back({static_cast<std::int32_t>(std::lround(p.x)), static_cast<std::int32_t>(std::lround(p.y))});
    }
    return out;
}

std::int32_t GfxPath::point_count() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::int32_t>(native_->points.size());
}

GfxPointF GfxPath::last_point() const
{
    if (!native_ || native_->points.empty()) {
        invalid();
        return {};
    }
    ok();
    return {static_cast<float>(native_->points.back().x()), static_cast<float>(native_->points.back().y())};
}

bool GfxPath::start_figure()
{
    if (!native_) {
        return invalid();
    }
    native_->new_figure = true;
    return ok();
}

bool GfxPath::close_figure()
{
    if (!native_) {
        return invalid();
    }
    if (!native_->types.empty()) {
        native_->types.back() |= kPathPointTypeCloseSubpath;
    }
    native_->new_figure = true;
    return ok();
}

bool GfxPath::close_all_figures()
{
    if (!native_) {
        return invalid();
    }
    auto &types = native_->types;
    for (std::size_t i = 1; i <= types.size(); ++i) {
        if (i == types.size() || (types[i] & kPathPointTypeMask) == kPathPointTypeStart) {
            types[i - 1] |= kPathPointTypeCloseSubpath;
        }
    }
    native_->new_figure = true;
    return ok();
}

bool GfxPath::set_marker()
{
    if (!native_) {
        return invalid();
    }
    if (!native_->types.empty()) {
        native_->types.back() |= kPathPointTypePathMarker;
    }
    return ok();
}

bool GfxPath::clear_markers()
{
    if (!native_) {
        return invalid();
    }
    for (std::uint8_t &t : native_->types) {
        t &= static_cast<std::uint8_t>(~kPathPointTypePathMarker);
    }
    return ok();
}

bool GfxPath::reverse()
{
    if (!native_) {
        return invalid();
    }
    // Reverse each figure's points; segment kinds travel with the segment, so the type of
    // point i (the segment ending at it) moves to the point where that segment now ends.
    auto &pts = native_->points;
    auto &types = native_->types;
    std::vector<QPointF> out_points;
    std::vector<std::uint8_t> out_types;
    std::size_t end = pts.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (types[start] & kPathPointTypeMask) != kPathPointTypeStart) {
            --start;
        }
        const bool closed = (types[end - 1] & kPathPointTypeCloseSubpath) != 0;
        std::vector<QPointF> fp;
        std::vector<std::uint8_t> ft;
        for (std::size_t i = end; i-- > start;) {
            fp.push_back(pts[i]);
            ft.push_back(i + 1 < end ? static_cast<std::uint8_t>(types[i + 1] & kPathPointTypeMask)
                                     : kPathPointTypeStart);
        }
        if (closed) {
            ft.back() |= kPathPointTypeCloseSubpath;
        }
        out_points.insert(out_points.end(), fp.begin(), fp.end());
        out_types.insert(out_types.end(), ft.begin(), ft.end());
        end = start;
    }
    pts = std::move(out_points);
    types = std::move(out_types);
    return ok();
}

bool GfxPath::add_line(float x1, float y1, float x2, float y2)
{
    if (!native_) {
        return invalid();
    }
    native_->append_open({QPointF(x1, y1), QPointF(x2, y2)}, kPathPointTypeLine);
    return ok();
}

bool GfxPath::add_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return add_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

bool GfxPath::add_lines(const std::vector<GfxPointF> &points)
{
    if (!native_ || points.empty()) {
        return invalid();
    }
    native_->append_open(qt_points(points), kPathPointTypeLine);
    return ok();
}

bool GfxPath::add_lines(const std::vector<GfxPoint> &points)
{
    if (!native_ || points.empty()) {
        return invalid();
    }
    native_->append_open(qt_points(points), kPathPointTypeLine);
    return ok();
}

bool GfxPath::add_arc(float x, float y, float width, float height, float start_angle, float sweep_angle)
{
    if (!native_ || width <= 0 || height <= 0) {
        return invalid();
    }
    native_->append_open(arc_beziers(QRectF(x, y, width, height), start_angle, sweep_angle), kPathPointTypeBezier);
    return ok();
}

bool GfxPath::add_arc(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float start_angle,
                      float sweep_angle)
{
    return add_arc(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height),
                   start_angle, sweep_angle);
}

bool GfxPath::add_bezier(GfxPointF p1, GfxPointF p2, GfxPointF p3, GfxPointF p4)
{
    return add_beziers(std::vector<GfxPointF>{p1, p2, p3, p4});
}

bool GfxPath::add_bezier(GfxPoint p1, GfxPoint p2, GfxPoint p3, GfxPoint p4)
{
    return add_beziers(std::vector<GfxPoint>{p1, p2, p3, p4});
}

bool GfxPath::add_beziers(const std::vector<GfxPointF> &points)
{
    if (!native_ || points.size() < 4 || (points.size() - 1) % 3 != 0) {
        return invalid();
    }
    native_->append_open(qt_points(points), kPathPointTypeBezier);
    return ok();
}

bool GfxPath::add_beziers(const std::vector<GfxPoint> &points)
{
    if (!native_ || points.size() < 4 || (points.size() - 1) % 3 != 0) {
        return invalid();
    }
    native_->append_open(qt_points(points), kPathPointTypeBezier);
    return ok();
}

bool GfxPath::add_curve(const std::vector<GfxPointF> &points, float tension)
{
    return add_curve(points, 0, static_cast<std::int32_t>(points.size()) - 1, tension);
}

bool GfxPath::add_curve(const std::vector<GfxPoint> &points, float tension)
{
    return add_curve(points, 0, static_cast<std::int32_t>(points.size()) - 1, tension);
}

bool GfxPath::add_curve(const std::vector<GfxPointF> &points, std::int32_t offset, std::int32_t segments, float tension)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (!native_ || n < 2 || offset < 0 || segments < 1 || offset + segments > n - 1 || tension < 0) {
        return invalid();
    }
    native_->append_open(curve_beziers(qt_points(points), offset, segments, tension, false), kPathPointTypeBezier);
    return ok();
}

bool GfxPath::add_curve(const std::vector<GfxPoint> &points, std::int32_t offset, std::int32_t segments, float tension)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return add_curve(f, offset, segments, tension);
}

bool GfxPath::add_closed_curve(const std::vector<GfxPointF> &points, float tension)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (!native_ || n < 3 || tension < 0) {
        return invalid();
    }
    std::vector<QPointF> piece = curve_beziers(qt_points(points), 0, n, tension, true);
    native_->append_closed(piece, kPathPointTypeBezier);
    return ok();
}

bool GfxPath::add_closed_curve(const std::vector<GfxPoint> &points, float tension)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return add_closed_curve(f, tension);
}

bool GfxPath::add_rectangle(const GfxRectF &rect)
{
    return add_rectangles(std::vector<GfxRectF>{rect});
}

bool GfxPath::add_rectangle(const GfxRect &rect)
{
    return add_rectangles(std::vector<GfxRect>{rect});
}

bool GfxPath::add_rectangles(const std::vector<GfxRectF> &rects)
{
    if (!native_ || rects.empty()) {
        return invalid();
    }
    for (const GfxRectF &r : rects) {
        if (r.width > 0 && r.height > 0) {
            native_->append_closed(rect_points(qt_rect(r)), kPathPointTypeLine);
        }
    }
    return ok();
}

bool GfxPath::add_rectangles(const std::vector<GfxRect> &rects)
{
    std::vector<GfxRectF> f;
    for (const GfxRect &r : rects) {
        f.push_back(gfx_rect(qt_rect(r)));
    }
    return add_rectangles(f);
}

bool GfxPath::add_round_rectangle(float x, float y, float width, float height, std::int32_t percent)
{
    if (!native_ || !std::isfinite(x) || !std::isfinite(y) || !(std::abs(width) < 1e9F) || !(std::abs(height) < 1e9F)) {
        return invalid();
    }
    percent = std::clamp(percent, 1, 100);
    const auto aw = static_cast<float>(static_cast<std::int32_t>(width * static_cast<float>(percent) / 100));
    const auto ah = static_cast<float>(static_cast<std::int32_t>(height * static_cast<float>(percent) / 100));
    add_arc(x + width - aw, y, aw, ah, 270, 90);
    add_arc(x + width - aw, y + height - ah, aw, ah, 0, 90);
    add_arc(x, y + height - ah, aw, ah, 90, 90);
    add_arc(x, y, aw, ah, 180, 90);
    return close_figure();
}

bool GfxPath::add_ellipse(float x, float y, float width, float height)
{
    if (!native_) {
        return invalid();
    }
    native_->append_closed(arc_beziers(QRectF(x, y, width, height), 0, 360), kPathPointTypeBezier);
    return ok();
}

bool GfxPath::add_ellipse(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    return add_ellipse(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                       static_cast<float>(height));
}

bool GfxPath::add_pie(float x, float y, float width, float height, float start_angle, float sweep_angle)
{
    if (!native_ || width <= 0 || height <= 0) {
        return invalid();
    }
    const QRectF rect(x, y, width, height);
    std::vector<QPointF> arc = arc_beziers(rect, start_angle, sweep_angle);
    // Centre, a line to the arc's start, the arc, and back by closing.
    native_->points.push_back(rect.center());
    native_->types.push_back(kPathPointTypeStart);
    native_->points.push_back(arc[0]);
    native_->types.push_back(kPathPointTypeLine);
    for (std::size_t i = 1; i < arc.size(); ++i) {
        native_->points.push_back(arc[i]);
        native_->types.push_back(kPathPointTypeBezier);
    }
    native_->types.back() |= kPathPointTypeCloseSubpath;
    native_->new_figure = true;
    return ok();
}

bool GfxPath::add_pie(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float start_angle,
                      float sweep_angle)
{
    return add_pie(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height),
                   start_angle, sweep_angle);
}

bool GfxPath::add_polygon(const std::vector<GfxPointF> &points)
{
    if (!native_ || points.size() < 3) {
        return invalid();
    }
    native_->append_closed(qt_points(points), kPathPointTypeLine);
    return ok();
}

bool GfxPath::add_polygon(const std::vector<GfxPoint> &points)
{
    if (!native_ || points.size() < 3) {
        return invalid();
    }
    native_->append_closed(qt_points(points), kPathPointTypeLine);
    return ok();
}

bool GfxPath::add_path(const GfxPath &other, bool connect)
{
    if (!native_ || !other.native_) {
        return invalid();
    }
    const GfxPathData copy = *other.native_; // `other` may be this path
    for (std::size_t i = 0; i < copy.points.size(); ++i) {
        std::uint8_t type = copy.types[i];
        if (i == 0 && connect && !native_->new_figure && !native_->points.empty()) {
            type = static_cast<std::uint8_t>((type & ~kPathPointTypeMask) | kPathPointTypeLine);
        }
        native_->points.push_back(copy.points[i]);
        native_->types.push_back(type);
    }
    native_->new_figure = copy.new_figure;
    return ok();
}

bool GfxPath::add_text(const QString &text, const GfxFontFamily &family, std::int32_t style, float em_size,
                       const GfxRectF &layout, const GfxStringFormat *format)
{
    if (!native_ || !family.native_handle() || em_size <= 0) {
        return invalid();
    }
    GfxFontData font_data{family.native_handle()->name, em_size, style, GfxUnit::Pixel};
    // Glyph outlines come out at the em in pixels: ask for a 72 dpi font so points are pixels.
    const QFont font = font_data.qt_font(em_size, 72);
    const QFontMetricsF metrics(font);
    double x = layout.x;
    if (format != nullptr && format->native_handle() != nullptr && layout.width > 0) {
        const double advance = metrics.horizontalAdvance(text);
        if (format->native_handle()->align == StringAlignment::Center) {
            x += (layout.width - advance) / 2;
        } else if (format->native_handle()->align == StringAlignment::Far) {
            x += layout.width - advance;
        }
    }
    QPainterPath glyphs;
    glyphs.addText(QPointF(x, layout.y + metrics.ascent()), font, text);
    GfxPathData added;
    added.assign(glyphs);
    for (std::size_t i = 0; i < added.points.size(); ++i) {
        native_->points.push_back(added.points[i]);
        native_->types.push_back(added.types[i]);
    }
    native_->new_figure = true;
    return ok();
}

bool GfxPath::add_string(std::string_view gbk, const GfxFontFamily &family, std::int32_t style, float em_size,
                         const GfxRectF &layout, const GfxStringFormat *format)
{
    return add_text(text_from_gbk(gbk), family, style, em_size, layout, format);
}

bool GfxPath::add_string_utf16(std::string_view utf16, const GfxFontFamily &family, std::int32_t style, float em_size,
                               const GfxRectF &layout, const GfxStringFormat *format)
{
    return add_text(text_from_utf16(utf16), family, style, em_size, layout, format);
}

bool GfxPath::add_string(std::string_view gbk, const GfxFontFamily &family, std::int32_t style, float em_size,
                         const GfxRect &layout, const GfxStringFormat *format)
{
    return add_text(text_from_gbk(gbk), family, style, em_size, gfx_rect(qt_rect(layout)), format);
}

bool GfxPath::add_string_utf16(std::string_view utf16, const GfxFontFamily &family, std::int32_t style, float em_size,
                               const GfxRect &layout, const GfxStringFormat *format)
{
    return add_text(text_from_utf16(utf16), family, style, em_size, gfx_rect(qt_rect(layout)), format);
}

bool GfxPath::transform(const GfxMatrix &matrix)
{
    if (!native_) {
        return invalid();
    }
    for (QPointF &p : native_->points) {
        p = matrix.map(p);
    }
    return ok();
}

GfxRectF GfxPath::world_bounds(const GfxMatrix *matrix, const GfxPen *pen) const
{
    if (!native_) {
        invalid();
        return {};
    }
    QPainterPath path = native_->painter_path();
    if (matrix != nullptr) {
        path = matrix->map(path);
    }
    QRectF bounds = path.boundingRect();
    if (pen != nullptr && pen->native_handle() != nullptr) {
        const double half = pen->native_handle()->width / 2;
        bounds.adjust(-half, -half, half, half);
    }
    ok();
    return gfx_rect(bounds);
}

GfxRect GfxPath::world_bounds_i(const GfxMatrix *matrix, const GfxPen *pen) const
{
    const GfxRectF f = world_bounds(matrix, pen);
    return gfx_rect_i(qt_rect(f).toAlignedRect());
}

bool GfxPath::flatten(const GfxMatrix *matrix, float flatness)
{
    if (!native_ || flatness <= 0) {
        return invalid();
    }
    const QPainterPath path = native_->painter_path();
    const QList<QPolygonF> polygons = path.toSubpathPolygons(matrix != nullptr ? *matrix : QTransform());
    GfxPathData flat;
    flat.fill_mode = native_->fill_mode;
    for (const QPolygonF &polygon : polygons) {
        std::vector<QPointF> piece(polygon.begin(), polygon.end());
        const bool closed = piece.size() > 2 && piece.front() == piece.back();
        if (closed) {
            piece.pop_back();
            flat.append_closed(piece, kPathPointTypeLine);
        } else {
            flat.new_figure = true;
            flat.append_open(piece, kPathPointTypeLine);
        }
    }
    *native_ = std::move(flat);
    return ok();
}

bool GfxPath::widen(const GfxPen &pen, const GfxMatrix *matrix, float flatness)
{
    if (!native_ || !pen.native_handle() || flatness <= 0) {
        return invalid();
    }
    QPainterPath outline = stroke_of(pen, native_->painter_path());
    if (matrix != nullptr) {
        outline = matrix->map(outline);
    }
    const FillMode mode = native_->fill_mode;
    native_->assign(outline);
    native_->fill_mode = mode;
    return ok();
}

bool GfxPath::winding_mode_outline(const GfxMatrix *matrix, float flatness)
{
    if (!native_ || flatness <= 0) {
        return invalid();
    }
    QPainterPath path = native_->painter_path();
    path.setFillRule(Qt::WindingFill);
    path = path.simplified();
    if (matrix != nullptr) {
        path = matrix->map(path);
    }
    native_->assign(path);
    native_->fill_mode = FillMode::Winding;
    return ok();
}

bool GfxPath::warp(const std::vector<GfxPointF> &destination, const GfxRectF &source, const GfxMatrix *matrix)
{
    if (!native_ || (destination.size() != 3 && destination.size() != 4) || source.width <= 0 || source.height <= 0) {
        return invalid();
    }
    QPolygonF to;
    for (const GfxPointF &p : destination) {
        to << QPointF(p.x, p.y);
    }
    if (to.size() == 3) {
        to << to[1] + to[2] - to[0]; // the parallelogram's fourth corner
    }
    // GDI+ lists the corners top-left, top-right, bottom-left, bottom-right.
    const QPolygonF target{to[0], to[1], to[3], to[2]};
    QTransform warp;
    if (!QTransform::quadToQuad(QPolygonF(qt_rect(source)).mid(0, 4), target, warp)) {
        return invalid();
    }
    flatten(matrix);
    for (QPointF &p : native_->points) {
        p = warp.map(p);
    }
    return ok();
}

bool GfxPath::is_visible_point(float x, float y) const
{
    if (!native_) {
        return invalid() && false;
    }
    ok();
    return native_->painter_path().contains(QPointF(x, y));
}

bool GfxPath::is_visible_point(std::int32_t x, std::int32_t y) const
{
    return is_visible_point(static_cast<float>(x), static_cast<float>(y));
}

bool GfxPath::is_outline_visible_point(float x, float y, const GfxPen &pen) const
{
    if (!native_ || !pen.native_handle()) {
        return invalid() && false;
    }
    ok();
    return stroke_of(pen, native_->painter_path()).contains(QPointF(x, y));
}

bool GfxPath::is_outline_visible_point(std::int32_t x, std::int32_t y, const GfxPen &pen) const
{
    return is_outline_visible_point(static_cast<float>(x), static_cast<float>(y), pen);
}

} // namespace lorvane::gfx
