#include "gfx/gfx_graphics.h"

#include "gfx/gfx_brush.h"
#include "gfx/gfx_image.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_path.h"
#include "gfx/gfx_pen.h"
#include "gfx/gfx_region.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_transform.h"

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

template <class E>
bool in_range(E value, int low, int high)
{
    const auto v = static_cast<std::int32_t>(value);
    return v >= low && v <= high;
}

QPainterPath rect_path(const QRectF &rect)
{
    QPainterPath p;
    p.addRect(rect);
    return p;
}

QPainterPath piece_path(const std::vector<QPointF> &points, bool bezier, bool closed)
{
    GfxPathData data;
    if (closed) {
        data.append_closed(points, bezier ? kPathPointTypeBezier : kPathPointTypeLine);
    } else {
        data.append_open(points, bezier ? kPathPointTypeBezier : kPathPointTypeLine);
    }
    return data.painter_path();
}

QPainterPath pie_path(const QRectF &rect, float start, float sweep)
{
    const std::vector<QPointF> arc = arc_beziers(rect, start, sweep);
    QPainterPath p(rect.center());
    p.lineTo(arc[0]);
    for (std::size_t i = 1; i + 2 < arc.size(); i += 3) {
        p.cubicTo(arc[i], arc[i + 1], arc[i + 2]);
    }
    p.closeSubpath();
    return p;
}

QRectF qt_rect_f(float x, float y, float w, float h)
{
    return {x, y, w, h};
}

} // namespace

GfxGraphics::GfxGraphics() = default;

bool GfxGraphics::usable() const
{
    return native_ && native_->target != nullptr && native_->painter.isActive();
}
GfxGraphics::~GfxGraphics() = default;

bool GfxGraphics::delete_object()
{
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxGraphics::flush()
{
    return usable() ? ok() : invalid(); // the raster painter draws at once
}

bool GfxGraphics::create(GfxImage &image)
{
    native_.reset();
    GfxImageData *source = image.native_handle();
    if (source == nullptr) {
        return invalid();
    }
    const QImage::Format f = source->image.format();
    if (f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8) {
        return gfx_report(GfxStatus::OutOfMemory);
    }
    if (source->busy()) {
        return gfx_report(GfxStatus::ObjectBusy); // Qt paints a picture with one painter at a time
    }
    if (!create(source->image)) {
        return false;
    }
    native_->source = source;
    source->painters.list.push_back(native_.get());
    return ok();
}

bool GfxGraphics::create(QImage &target)
{
    native_.reset();
    auto data = std::make_unique<GfxGraphicsData>();
    data->target = &target;
    if (target.isNull() || !data->painter.begin(&target)) {
        return gfx_report(GfxStatus::OutOfMemory);
    }
    data->apply();
    native_ = std::move(data);
    return ok();
}

bool GfxGraphics::rendering_origin(std::int32_t &x, std::int32_t &y) const
{
    if (!usable()) {
        return invalid();
    }
    x = native_->rendering_origin.x();
    y = native_->rendering_origin.y();
    return ok();
}

bool GfxGraphics::set_rendering_origin(std::int32_t x, std::int32_t y)
{
    if (!usable()) {
        return invalid();
    }
    native_->rendering_origin = QPoint(x, y);
    native_->painter.setBrushOrigin(x, y);
    return ok();
}

#define LORVANE_GFX_MODE(Type, getter, setter, field, low, high)                                                       \
    Type GfxGraphics::getter() const                                                                                   \
    {                                                                                                                  \
        if (!usable()) {                                                                                               \
            invalid();                                                                                                 \
            return Type{};                                                                                             \
        }                                                                                                              \
        ok();                                                                                                          \
        return native_->field;                                                                                         \
    }                                                                                                                  \
    bool GfxGraphics::setter(Type value)                                                                               \
    {                                                                                                                  \
        if (!usable() || !in_range(value, low, high)) {                                                                \
            return invalid();                                                                                          \
        }                                                                                                              \
        native_->field = value;                                                                                        \
        native_->apply();                                                                                              \
        return ok();                                                                                                   \
    }

LORVANE_GFX_MODE(CompositingMode, compositing_mode, set_compositing_mode, compositing, 0, 1)
LORVANE_GFX_MODE(CompositingQuality, compositing_quality, set_compositing_quality, compositing_quality, 0, 4)
LORVANE_GFX_MODE(TextRenderingHint, text_rendering_hint, set_text_rendering_hint, text_hint, 0, 5)
LORVANE_GFX_MODE(InterpolationMode, interpolation_mode, set_interpolation_mode, interpolation, 0, 7)
LORVANE_GFX_MODE(SmoothingMode, smoothing_mode, set_smoothing_mode, smoothing, 0, 5)
LORVANE_GFX_MODE(PixelOffsetMode, pixel_offset_mode, set_pixel_offset_mode, pixel_offset, 0, 4)
#undef LORVANE_GFX_MODE

std::uint32_t GfxGraphics::text_contrast() const
{
    if (!usable()) {
        invalid();
        return 0;
    }
    ok();
    return native_->text_contrast;
}

bool GfxGraphics::set_text_contrast(std::uint32_t contrast)
{
    if (!usable() || contrast > 12) {
        return invalid();
    }
    native_->text_contrast = contrast;
    return ok();
}

GfxMatrix GfxGraphics::world_transform() const
{
    if (!usable()) {
        invalid();
        return {};
    }
    ok();
    return native_->world;
}

bool GfxGraphics::set_world_transform(const GfxMatrix &matrix)
{
    if (!usable() || !matrix.isInvertible()) {
        return invalid();
    }
    native_->world = matrix;
    native_->apply();
    return ok();
}

bool GfxGraphics::reset_world_transform()
{
    return set_world_transform(QTransform());
}

bool GfxGraphics::multiply_world_transform(const GfxMatrix &matrix, MatrixOrder order)
{
    if (!usable() || !valid_order(order) || !matrix.isInvertible()) {
        return invalid();
    }
    combine_matrix(native_->world, matrix, order);
    native_->apply();
    return ok();
}

bool GfxGraphics::translate_world_transform(float dx, float dy, MatrixOrder order)
{
    return multiply_world_transform(translation(dx, dy), order);
}

bool GfxGraphics::scale_world_transform(float sx, float sy, MatrixOrder order)
{
    return multiply_world_transform(scaling(sx, sy), order);
}

bool GfxGraphics::scale_world_transform_at(float sx, float sy, float x, float y, MatrixOrder order)
{
    return about_point(
        x, y, order, [this, order](float dx, float dy) { return translate_world_transform(dx, dy, order); },
        [&] { scale_world_transform(sx, sy, order); });
}

bool GfxGraphics::rotate_world_transform(float angle, MatrixOrder order)
{
    return multiply_world_transform(rotation(angle), order);
}

bool GfxGraphics::rotate_world_transform_at(float angle, float x, float y, MatrixOrder order)
{
    return about_point(
        x, y, order, [this, order](float dx, float dy) { return translate_world_transform(dx, dy, order); },
        [&] { rotate_world_transform(angle, order); });
}

GfxUnit GfxGraphics::page_unit() const
{
    if (!usable()) {
        invalid();
        return GfxUnit::World;
    }
    ok();
    return native_->page_unit;
}

bool GfxGraphics::set_page_unit(GfxUnit unit)
{
    if (!usable() || !in_range(unit, 1, 6)) {
        return invalid();
    }
    native_->page_unit = unit;
    native_->apply();
    return ok();
}

float GfxGraphics::page_scale() const
{
    if (!usable()) {
        invalid();
        return 0;
    }
    ok();
    return native_->page_scale;
}

bool GfxGraphics::set_page_scale(float scale)
{
    if (!usable() || !(scale > 0) || scale > 1e9F) {
        return invalid();
    }
    native_->page_scale = scale;
    native_->apply();
    return ok();
}

float GfxGraphics::dpi_x() const
{
    if (!usable()) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<float>(native_->dpi_x());
}

float GfxGraphics::dpi_y() const
{
    if (!usable()) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<float>(native_->dpi_y());
}

bool GfxGraphics::transform_points(CoordinateSpace destination, CoordinateSpace source,
                                   std::vector<GfxPointF> &points) const
{
    if (!usable() || !in_range(destination, 0, 2) || !in_range(source, 0, 2)) {
        return invalid();
    }
    // World → page → device.
    const auto to_device = [&](CoordinateSpace space) {
        switch (space) {
        case CoordinateSpace::World:
            return native_->world * native_->page_transform();
        case CoordinateSpace::Page:
            return native_->page_transform();
        case CoordinateSpace::Device:
            break;
        }
        return QTransform();
    };
    const QTransform m = to_device(source) * to_device(destination).inverted();
    for (GfxPointF &p : points) {
        const QPointF q = m.map(QPointF(p.x, p.y));
        p = {static_cast<float>(q.x()), static_cast<float>(q.y())};
    }
    return ok();
}

bool GfxGraphics::transform_points(CoordinateSpace destination, CoordinateSpace source,
                                   std::vector<GfxPoint> &points) const
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    if (!transform_points(destination, source, f)) {
        return false;
    }
    for (std::size_t i = 0; i < f.size(); ++i) {
        points[i] = {static_cast<std::int32_t>(std::lround(f[i].x)), static_cast<std::int32_t>(std::lround(f[i].y))};
    }
    return true;
}

bool GfxGraphics::nearest_colour(Argb &colour) const
{
    static_cast<void>(colour); // every colour is exact on a 32-bit surface
    return usable() ? ok() : invalid();
}

bool GfxGraphics::stroke(const GfxPen &pen, const QPainterPath &path)
{
    if (!usable() || pen.native_handle() == nullptr) {
        return invalid();
    }
    const GfxPenData &p = *pen.native_handle();
    QPen qt = p.qt_pen();
    if (p.unit != GfxUnit::World && p.unit != GfxUnit::Display) {
        // A width in a fixed unit does not grow with the page scale.
        const double per_unit = unit_pixels(native_->page_unit, native_->dpi_x()) * native_->page_scale;
        qt.setWidthF(p.width * unit_pixels(p.unit, native_->dpi_x()) / (per_unit > 0 ? per_unit : 1));
    }
    QPainter &painter = native_->painter;
    painter.setPen(qt);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    return ok();
}

bool GfxGraphics::fill(const GfxBrush &brush, const QPainterPath &path)
{
    if (!usable() || brush.native_handle() == nullptr) {
        return invalid();
    }
    const GfxBrushData &b = *brush.native_handle();
    QPainter &painter = native_->painter;
    if (b.type == BrushType::PathGradient) {
        // A path gradient paints only inside its own path.
        const QPainterPath inside = b.transform.map(b.boundary.painter_path());
        painter.fillPath(path.intersected(inside), b.qt_brush());
    } else {
        painter.fillPath(path, b.qt_brush());
    }
    return ok();
}

bool GfxGraphics::draw_line(const GfxPen &pen, float x1, float y1, float x2, float y2)
{
    QPainterPath p(QPointF(x1, y1));
    p.lineTo(x2, y2);
    return stroke(pen, p);
}

bool GfxGraphics::draw_line(const GfxPen &pen, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return draw_line(pen, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                     static_cast<float>(y2));
}

bool GfxGraphics::draw_lines(const GfxPen &pen, const std::vector<GfxPointF> &points)
{
    if (points.size() < 2) {
        return invalid();
    }
    return stroke(pen, piece_path(qt_points(points), false, false));
}

bool GfxGraphics::draw_lines(const GfxPen &pen, const std::vector<GfxPoint> &points)
{
    if (points.size() < 2) {
        return invalid();
    }
    return stroke(pen, piece_path(qt_points(points), false, false));
}

bool GfxGraphics::draw_arc(const GfxPen &pen, float x, float y, float width, float height, float start_angle,
                           float sweep_angle)
{
    if (!(width > 0) || !(height > 0)) {
        return invalid();
    }
    return stroke(pen, piece_path(arc_beziers(qt_rect_f(x, y, width, height), start_angle, sweep_angle), true, false));
}

bool GfxGraphics::draw_arc(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           float start_angle, float sweep_angle)
{
    return draw_arc(pen, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height), start_angle, sweep_angle);
}

bool GfxGraphics::draw_bezier(const GfxPen &pen, GfxPointF p1, GfxPointF p2, GfxPointF p3, GfxPointF p4)
{
    return draw_beziers(pen, std::vector<GfxPointF>{p1, p2, p3, p4});
}

bool GfxGraphics::draw_bezier(const GfxPen &pen, GfxPoint p1, GfxPoint p2, GfxPoint p3, GfxPoint p4)
{
    return draw_beziers(pen, std::vector<GfxPoint>{p1, p2, p3, p4});
}

bool GfxGraphics::draw_beziers(const GfxPen &pen, const std::vector<GfxPointF> &points)
{
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) {
        return invalid();
    }
    return stroke(pen, piece_path(qt_points(points), true, false));
}

bool GfxGraphics::draw_beziers(const GfxPen &pen, const std::vector<GfxPoint> &points)
{
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) {
        return invalid();
    }
    return stroke(pen, piece_path(qt_points(points), true, false));
}

bool GfxGraphics::draw_rectangle(const GfxPen &pen, float x, float y, float width, float height)
{
    return stroke(pen, rect_path(qt_rect_f(x, y, width, height)));
}

bool GfxGraphics::draw_rectangle(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height)
{
    return draw_rectangle(pen, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
}

bool GfxGraphics::draw_rectangles(const GfxPen &pen, const std::vector<GfxRectF> &rects)
{
    if (rects.empty()) {
        return invalid();
    }
    QPainterPath p;
    for (const GfxRectF &r : rects) {
        p.addRect(qt_rect(r));
    }
    return stroke(pen, p);
}

bool GfxGraphics::draw_rectangles(const GfxPen &pen, const std::vector<GfxRect> &rects)
{
    std::vector<GfxRectF> f;
    for (const GfxRect &r : rects) {
        f.push_back(gfx_rect(qt_rect(r)));
    }
    return draw_rectangles(pen, f);
}

bool GfxGraphics::draw_ellipse(const GfxPen &pen, float x, float y, float width, float height)
{
    return stroke(pen, piece_path(arc_beziers(qt_rect_f(x, y, width, height), 0, 360), true, true));
}

bool GfxGraphics::draw_ellipse(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height)
{
    return draw_ellipse(pen, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                        static_cast<float>(height));
}

bool GfxGraphics::draw_pie(const GfxPen &pen, float x, float y, float width, float height, float start_angle,
                           float sweep_angle)
{
    if (!(width > 0) || !(height > 0)) {
        return invalid();
    }
    return stroke(pen, pie_path(qt_rect_f(x, y, width, height), start_angle, sweep_angle));
}

bool GfxGraphics::draw_pie(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           float start_angle, float sweep_angle)
{
    return draw_pie(pen, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height), start_angle, sweep_angle);
}

bool GfxGraphics::draw_polygon(const GfxPen &pen, const std::vector<GfxPointF> &points)
{
    if (points.size() < 2) {
        return invalid();
    }
    return stroke(pen, piece_path(qt_points(points), false, true));
}

bool GfxGraphics::draw_polygon(const GfxPen &pen, const std::vector<GfxPoint> &points)
{
    if (points.size() < 2) {
        return invalid();
    }
    return stroke(pen, piece_path(qt_points(points), false, true));
}

bool GfxGraphics::draw_path(const GfxPen &pen, const GfxPath &path)
{
    if (path.native_handle() == nullptr) {
        return invalid();
    }
    return stroke(pen, path.native_handle()->painter_path());
}

bool GfxGraphics::draw_curve(const GfxPen &pen, const std::vector<GfxPointF> &points, float tension)
{
    return draw_curve(pen, points, 0, static_cast<std::int32_t>(points.size()) - 1, tension);
}

bool GfxGraphics::draw_curve(const GfxPen &pen, const std::vector<GfxPoint> &points, float tension)
{
    return draw_curve(pen, points, 0, static_cast<std::int32_t>(points.size()) - 1, tension);
}

bool GfxGraphics::draw_curve(const GfxPen &pen, const std::vector<GfxPointF> &points, std::int32_t offset,
                             std::int32_t segments, float tension)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n < 2 || offset < 0 || segments < 1 || offset + segments > n - 1 || tension < 0) {
        return invalid();
    }
    return stroke(pen, piece_path(curve_beziers(qt_points(points), offset, segments, tension, false), true, false));
}

bool GfxGraphics::draw_curve(const GfxPen &pen, const std::vector<GfxPoint> &points, std::int32_t offset,
                             std::int32_t segments, float tension)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n < 2 || offset < 0 || segments < 1 || offset + segments > n - 1 || tension < 0) {
        return invalid();
    }
    return stroke(pen, piece_path(curve_beziers(qt_points(points), offset, segments, tension, false), true, false));
}

bool GfxGraphics::draw_closed_curve(const GfxPen &pen, const std::vector<GfxPointF> &points, float tension)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n < 3 || tension < 0) {
        return invalid();
    }
    return stroke(pen, piece_path(curve_beziers(qt_points(points), 0, n, tension, true), true, true));
}

bool GfxGraphics::draw_closed_curve(const GfxPen &pen, const std::vector<GfxPoint> &points, float tension)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n < 3 || tension < 0) {
        return invalid();
    }
    return stroke(pen, piece_path(curve_beziers(qt_points(points), 0, n, tension, true), true, true));
}

bool GfxGraphics::clear(Argb colour)
{
    if (!usable()) {
        return invalid();
    }
    // Every pixel inside the clip becomes the colour, alpha included.
    QPainter &painter = native_->painter;
    painter.save();
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRectF(native_->target->rect()), qt_color(colour));
    painter.restore();
    return ok();
}

bool GfxGraphics::fill_rectangle(const GfxBrush &brush, float x, float y, float width, float height)
{
    if (usable() && brush.native_handle() != nullptr && brush.native_handle()->type != BrushType::PathGradient) {
        native_->painter.fillRect(qt_rect_f(x, y, width, height), brush.native_handle()->qt_brush());
        return ok();
    }
    return fill(brush, rect_path(qt_rect_f(x, y, width, height)));
}

bool GfxGraphics::fill_rectangle(const GfxBrush &brush, const GfxRectF &rect)
{
    return fill_rectangle(brush, rect.x, rect.y, rect.width, rect.height);
}

bool GfxGraphics::fill_rectangle(const GfxBrush &brush, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height)
{
    return fill_rectangle(brush, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
}

bool GfxGraphics::fill_rectangles(const GfxBrush &brush, const std::vector<GfxRectF> &rects)
{
    if (rects.empty()) {
        return invalid();
    }
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    for (const GfxRectF &r : rects) {
        p.addRect(qt_rect(r));
    }
    return fill(brush, p);
}

bool GfxGraphics::fill_rectangles(const GfxBrush &brush, const std::vector<GfxRect> &rects)
{
    std::vector<GfxRectF> f;
    for (const GfxRect &r : rects) {
        f.push_back(gfx_rect(qt_rect(r)));
    }
    return fill_rectangles(brush, f);
}

bool GfxGraphics::fill_polygon(const GfxBrush &brush, const std::vector<GfxPointF> &points, FillMode mode)
{
    if (points.size() < 3 || !in_range(mode, 0, 1)) {
        return invalid();
    }
    QPainterPath p = piece_path(qt_points(points), false, true);
    p.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    return fill(brush, p);
}

bool GfxGraphics::fill_polygon(const GfxBrush &brush, const std::vector<GfxPoint> &points, FillMode mode)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return fill_polygon(brush, f, mode);
}

bool GfxGraphics::fill_ellipse(const GfxBrush &brush, float x, float y, float width, float height)
{
    return fill(brush, piece_path(arc_beziers(qt_rect_f(x, y, width, height), 0, 360), true, true));
}

bool GfxGraphics::fill_ellipse(const GfxBrush &brush, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height)
{
    return fill_ellipse(brush, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                        static_cast<float>(height));
}

bool GfxGraphics::fill_pie(const GfxBrush &brush, float x, float y, float width, float height, float start_angle,
                           float sweep_angle)
{
    if (!(width > 0) || !(height > 0)) {
        return invalid();
    }
    return fill(brush, pie_path(qt_rect_f(x, y, width, height), start_angle, sweep_angle));
}

bool GfxGraphics::fill_pie(const GfxBrush &brush, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, float start_angle, float sweep_angle)
{
    return fill_pie(brush, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height), start_angle, sweep_angle);
}

bool GfxGraphics::fill_path(const GfxBrush &brush, const GfxPath &path)
{
    if (path.native_handle() == nullptr) {
        return invalid();
    }
    return fill(brush, path.native_handle()->painter_path());
}

bool GfxGraphics::fill_closed_curve(const GfxBrush &brush, const std::vector<GfxPointF> &points, float tension,
                                    FillMode mode)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n < 3 || tension < 0 || !in_range(mode, 0, 1)) {
        return invalid();
    }
    QPainterPath p = piece_path(curve_beziers(qt_points(points), 0, n, tension, true), true, true);
    p.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    return fill(brush, p);
}

bool GfxGraphics::fill_closed_curve(const GfxBrush &brush, const std::vector<GfxPoint> &points, float tension,
                                    FillMode mode)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return fill_closed_curve(brush, f, tension, mode);
}

bool GfxGraphics::fill_region(const GfxBrush &brush, const GfxRegion &region)
{
    if (region.native_handle() == nullptr) {
        return invalid();
    }
    return fill(brush, region.native_handle()->area());
}

bool GfxGraphics::draw_mapped(const GfxImage &image, const QRectF &source, const QTransform &placement)
{
    if (!usable() || image.native_handle() == nullptr || !valid_rect(source) || source.width() <= 0 ||
        source.height() <= 0) {
        return invalid();
    }
    const QImage &picture = image.native_handle()->image;
    // Drawing an image onto itself reads a copy.
    const QImage copy = &picture == native_->target ? picture.copy() : QImage();
    QPainter &painter = native_->painter;
    painter.save();
    painter.setTransform(placement, true);
    painter.drawImage(QPointF(0, 0), copy.isNull() ? picture : copy, source);
    painter.restore();
    return ok();
}

namespace {

// Places a source rectangle (its top-left at the origin) onto a destination rectangle.
QTransform rect_to_rect(const QRectF &source, const QRectF &destination)
{
    QTransform m;
    m.translate(destination.x(), destination.y());
    m.scale(destination.width() / source.width(), destination.height() / source.height());
    return m;
}

// Places it onto the parallelogram of upper-left, upper-right and lower-left points.
QTransform rect_to_points(const QRectF &source, const std::vector<QPointF> &p)
{
    return QTransform((p[1].x() - p[0].x()) / source.width(), (p[1].y() - p[0].y()) / source.width(),
                      (p[2].x() - p[0].x()) / source.height(), (p[2].y() - p[0].y()) / source.height(), p[0].x(),
                      p[0].y());
}

// A source rectangle in `unit` as image pixels.
std::optional<QRectF> source_pixels(const GfxImage &image, const QRectF &source, GfxUnit unit)
{
    if (image.native_handle() == nullptr) {
        return std::nullopt;
    }
    const QImage &picture = image.native_handle()->image;
    const double sx = unit_pixels(unit, picture.dotsPerMeterX() * 0.0254);
    const double sy = unit_pixels(unit, picture.dotsPerMeterY() * 0.0254);
    if (sx <= 0 || sy <= 0) {
        return std::nullopt;
    }
    return QRectF(source.x() * sx, source.y() * sy, source.width() * sx, source.height() * sy);
}

} // namespace

bool GfxGraphics::draw_image(const GfxImage &image, float x, float y)
{
    if (image.native_handle() == nullptr) {
        return invalid();
    }
    const QRectF all(image.native_handle()->image.rect());
    return draw_mapped(image, all, QTransform::fromTranslate(x, y));
}

bool GfxGraphics::draw_image(const GfxImage &image, std::int32_t x, std::int32_t y)
{
    return draw_image(image, static_cast<float>(x), static_cast<float>(y));
}

bool GfxGraphics::draw_image(const GfxImage &image, float x, float y, float width, float height)
{
    if (image.native_handle() == nullptr) {
        return invalid();
    }
    const QRectF all(image.native_handle()->image.rect());
    return draw_mapped(image, all, rect_to_rect(all, qt_rect_f(x, y, width, height)));
}

bool GfxGraphics::draw_image(const GfxImage &image, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height)
{
    return draw_image(image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                      static_cast<float>(height));
}

bool GfxGraphics::draw_image_whole(const GfxImage &image, const GfxRectF &destination, GfxUnit unit)
{
    if (image.native_handle() == nullptr) {
        return invalid();
    }
    const GfxSizeF size = image.dimension();
    return draw_image_rect_rect(image, destination, GfxRectF{0, 0, size.width, size.height}, unit);
}

bool GfxGraphics::draw_image_points(const GfxImage &image, const std::vector<GfxPointF> &points)
{
    if (image.native_handle() == nullptr || points.size() != 3) {
        return invalid();
    }
    const QRectF all(image.native_handle()->image.rect());
    return draw_mapped(image, all, rect_to_points(all, qt_points(points)));
}

bool GfxGraphics::draw_image_points(const GfxImage &image, const std::vector<GfxPoint> &points)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return draw_image_points(image, f);
}

bool GfxGraphics::draw_image_point_rect(const GfxImage &image, float x, float y, const GfxRectF &source, GfxUnit unit)
{
    const auto pixels = source_pixels(image, qt_rect(source), unit);
    if (!pixels) {
        return invalid();
    }
    return draw_mapped(image, *pixels, QTransform::fromTranslate(x, y));
}

bool GfxGraphics::draw_image_point_rect(const GfxImage &image, std::int32_t x, std::int32_t y, const GfxRect &source,
                                        GfxUnit unit)
{
    return draw_image_point_rect(image, static_cast<float>(x), static_cast<float>(y), gfx_rect(qt_rect(source)), unit);
}

bool GfxGraphics::draw_image_rect_rect(const GfxImage &image, const GfxRectF &destination, const GfxRectF &source,
                                       GfxUnit unit)
{
    const auto pixels = source_pixels(image, qt_rect(source), unit);
    if (!pixels || pixels->width() <= 0 || pixels->height() <= 0) {
        return invalid();
    }
    return draw_mapped(image, *pixels, rect_to_rect(*pixels, qt_rect(destination)));
}

bool GfxGraphics::draw_image_rect_rect(const GfxImage &image, const GfxRect &destination, const GfxRect &source,
                                       GfxUnit unit)
{
    return draw_image_rect_rect(image, gfx_rect(qt_rect(destination)), gfx_rect(qt_rect(source)), unit);
}

bool GfxGraphics::draw_image_points_rect(const GfxImage &image, const std::vector<GfxPointF> &points,
                                         const GfxRectF &source, GfxUnit unit)
{
    const auto pixels = source_pixels(image, qt_rect(source), unit);
    if (!pixels || points.size() != 3 || pixels->width() <= 0 || pixels->height() <= 0) {
        return invalid();
    }
    return draw_mapped(image, *pixels, rect_to_points(*pixels, qt_points(points)));
}

bool GfxGraphics::draw_image_points_rect(const GfxImage &image, const std::vector<GfxPoint> &points,
                                         const GfxRect &source, GfxUnit unit)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return draw_image_points_rect(image, f, gfx_rect(qt_rect(source)), unit);
}

bool GfxGraphics::set_clip_device(const QPainterPath *device_area, CombineMode mode)
{
    if (!usable() || !in_range(mode, 0, 5)) {
        return invalid();
    }
    GfxRegionData current;
    current.infinite = !native_->clipped;
    current.path = native_->clip_device;
    GfxRegionData other;
    other.infinite = device_area == nullptr;
    if (device_area != nullptr) {
        other.path = *device_area;
    }
    combine_region(current, other, mode);
    QPainter &painter = native_->painter;
    native_->clipped = !current.infinite;
    native_->clip_device = current.infinite ? QPainterPath() : current.path;
    if (native_->clipped) {
        painter.resetTransform();
        painter.setClipPath(native_->clip_device, Qt::ReplaceClip);
        native_->apply();
    } else {
        painter.setClipping(false);
    }
    return ok();
}

bool GfxGraphics::set_clip(const GfxGraphics &other, CombineMode mode)
{
    if (!usable() || !other.native_) {
        return invalid();
    }
    if (!other.native_->clipped) {
        return set_clip_device(nullptr, mode);
    }
    const QPainterPath area = other.native_->clip_device;
    return set_clip_device(&area, mode);
}

bool GfxGraphics::set_clip(const GfxPath &path, CombineMode mode)
{
    if (!usable() || path.native_handle() == nullptr) {
        return invalid();
    }
    const QPainterPath area = native_->painter.worldTransform().map(path.native_handle()->painter_path());
    return set_clip_device(&area, mode);
}

bool GfxGraphics::set_clip(const GfxRectF &rect, CombineMode mode)
{
    if (!usable()) {
        return invalid();
    }
    const QPainterPath area = native_->painter.worldTransform().map(rect_path(qt_rect(rect).normalized()));
    return set_clip_device(&area, mode);
}

bool GfxGraphics::set_clip(const GfxRect &rect, CombineMode mode)
{
    return set_clip(gfx_rect(qt_rect(rect)), mode);
}

bool GfxGraphics::set_clip(const GfxRegion &region, CombineMode mode)
{
    if (!usable() || region.native_handle() == nullptr) {
        return invalid();
    }
    if (region.native_handle()->infinite) {
        return set_clip_device(nullptr, mode);
    }
    const QPainterPath area = native_->painter.worldTransform().map(region.native_handle()->path);
    return set_clip_device(&area, mode);
}

bool GfxGraphics::reset_clip()
{
    return set_clip_device(nullptr, CombineMode::Replace);
}

bool GfxGraphics::translate_clip(float dx, float dy)
{
    if (!usable()) {
        return invalid();
    }
    if (!native_->clipped) {
        return ok();
    }
    const QTransform m = native_->painter.worldTransform();
    const QPainterPath area = m.map(m.inverted().map(native_->clip_device).translated(dx, dy));
    return set_clip_device(&area, CombineMode::Replace);
}

bool GfxGraphics::translate_clip(std::int32_t dx, std::int32_t dy)
{
    return translate_clip(static_cast<float>(dx), static_cast<float>(dy));
}

bool GfxGraphics::clip(GfxRegion &result) const
{
    if (!usable()) {
        return invalid();
    }
    auto data = std::make_unique<GfxRegionData>();
    data->infinite = !native_->clipped;
    if (native_->clipped) {
        data->path = native_->painter.worldTransform().inverted().map(native_->clip_device);
    }
    result.attach_native_handle(std::move(data));
    return ok();
}

GfxRectF GfxGraphics::clip_bounds() const
{
    if (!usable()) {
        invalid();
        return {};
    }
    GfxRegionData region;
    region.infinite = !native_->clipped;
    region.path = native_->clip_device;
    ok();
    return gfx_rect(native_->painter.worldTransform().inverted().mapRect(region.area().boundingRect()));
}

GfxRect GfxGraphics::clip_bounds_i() const
{
    return gfx_rect_i(qt_rect(clip_bounds()).toAlignedRect());
}

GfxRectF GfxGraphics::visible_clip_bounds() const
{
    if (!usable()) {
        invalid();
        return {};
    }
    QPainterPath visible = rect_path(QRectF(native_->target->rect()));
    if (native_->clipped) {
        visible = visible.intersected(native_->clip_device);
    }
    ok();
    return gfx_rect(native_->painter.worldTransform().inverted().mapRect(visible.boundingRect()));
}

GfxRect GfxGraphics::visible_clip_bounds_i() const
{
    return gfx_rect_i(qt_rect(visible_clip_bounds()).toAlignedRect());
}

bool GfxGraphics::is_clip_empty() const
{
    if (!usable()) {
        return invalid() && false;
    }
    ok();
    return native_->clipped && native_->clip_device.boundingRect().isEmpty();
}

bool GfxGraphics::is_visible_clip_empty() const
{
    if (!usable()) {
        return invalid() && false;
    }
    const GfxRectF bounds = visible_clip_bounds();
    return bounds.width <= 0 || bounds.height <= 0;
}

bool GfxGraphics::is_visible(float x, float y) const
{
    if (!usable()) {
        return invalid() && false;
    }
    const QPointF device = native_->painter.worldTransform().map(QPointF(x, y));
    ok();
    return QRectF(native_->target->rect()).contains(device) &&
           (!native_->clipped || native_->clip_device.contains(device));
}

bool GfxGraphics::is_visible(std::int32_t x, std::int32_t y) const
{
    return is_visible(static_cast<float>(x), static_cast<float>(y));
}

bool GfxGraphics::is_visible(const GfxRectF &rect) const
{
    if (!usable()) {
        return invalid() && false;
    }
    const QPainterPath device = native_->painter.worldTransform().map(rect_path(qt_rect(rect)));
    ok();
    return device.intersects(QRectF(native_->target->rect())) &&
           (!native_->clipped || native_->clip_device.intersects(device));
}

bool GfxGraphics::is_visible(const GfxRect &rect) const
{
    return is_visible(gfx_rect(qt_rect(rect)));
}

bool GfxGraphics::begin_state(bool container, std::uint32_t &id)
{
    if (!usable()) {
        return invalid();
    }
    GfxGraphicsData &d = *native_;
    id = d.next_state++;
    d.saved.push_back({id, d.world, d.page_unit, d.page_scale, d.clipped, d.clip_device, d.compositing,
                       d.compositing_quality, d.text_hint, d.interpolation, d.smoothing, d.pixel_offset});
    if (container) {
        // A container starts with the default quality settings; its drawing stays inside
        // the clip it was begun in.
        d.compositing = CompositingMode::SourceOver;
        d.compositing_quality = CompositingQuality::Default;
        d.text_hint = TextRenderingHint::SystemDefault;
        d.interpolation = InterpolationMode::Bilinear;
        d.smoothing = SmoothingMode::None;
        d.pixel_offset = PixelOffsetMode::Default;
        d.apply();
    }
    return ok();
}

std::uint32_t GfxGraphics::save()
{
    std::uint32_t id = 0;
    begin_state(false, id);
    return id;
}

bool GfxGraphics::restore(std::uint32_t state)
{
    if (!usable()) {
        return invalid();
    }
    GfxGraphicsData &d = *native_;
    const auto it = std::find_if(d.saved.begin(), d.saved.end(), [state](const auto &s) { return s.id == state; });
    if (it == d.saved.end()) {
        return ok(); // an unknown or already restored state changes nothing
    }
    d.world = it->world;
    d.page_unit = it->page_unit;
    d.page_scale = it->page_scale;
    d.compositing = it->compositing;
    d.compositing_quality = it->compositing_quality;
    d.text_hint = it->text_hint;
    d.interpolation = it->interpolation;
    d.smoothing = it->smoothing;
    d.pixel_offset = it->pixel_offset;
    const bool clipped = it->clipped;
    const QPainterPath clip = it->clip_device;
    d.saved.erase(it, d.saved.end());
    d.apply();
    return set_clip_device(clipped ? &clip : nullptr, CombineMode::Replace);
}

std::uint32_t GfxGraphics::begin_container(const GfxRectF &destination, const GfxRectF &source, GfxUnit unit)
{
    if (!usable() || !in_range(unit, 1, 6) || source.width <= 0 || source.height <= 0) {
        invalid();
        return 0;
    }
    std::uint32_t id = 0;
    if (!begin_state(true, id)) {
        return 0;
    }
    // The source rectangle, measured in `unit`, maps onto the destination (in page units).
    const double per_unit = unit_pixels(unit, native_->dpi_x());
    const double per_page = unit_pixels(native_->page_unit, native_->dpi_x()) * native_->page_scale;
    const QRectF from(source.x * per_unit / per_page, source.y * per_unit / per_page,
                      source.width * per_unit / per_page, source.height * per_unit / per_page);
    QTransform step;
    step.translate(destination.x, destination.y);
    step.scale(destination.width / from.width(), destination.height / from.height());
    step.translate(-from.x(), -from.y());
    combine_matrix(native_->world, step, MatrixOrder::Prepend);
    native_->apply();
    return id;
}

std::uint32_t GfxGraphics::begin_container(const GfxRect &destination, const GfxRect &source, GfxUnit unit)
{
    return begin_container(gfx_rect(qt_rect(destination)), gfx_rect(qt_rect(source)), unit);
}

std::uint32_t GfxGraphics::begin_container()
{
    std::uint32_t id = 0;
    begin_state(true, id);
    return id;
}

bool GfxGraphics::end_container(std::uint32_t state)
{
    return restore(state);
}

bool GfxGraphics::comment(std::string_view)
{
    return usable() ? ok() : invalid();
}

} // namespace lorvane::gfx
