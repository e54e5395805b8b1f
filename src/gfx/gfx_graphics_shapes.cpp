// GfxGraphics shapes: lines, arcs, Béziers, curves, rectangles, ellipses, pies, polygons, paths
// and regions, stroked with a pen or filled with a brush.
#include "gfx/gfx_graphics.h"

#include "gfx/gfx_brush.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_path.h"
#include "gfx/gfx_pen.h"
#include "gfx/gfx_region.h"
#include "gfx/gfx_status.h"

namespace lorvane::gfx {
namespace {

// Builds the QPainterPath through GfxPathData's append and painter_path calls. bezier selects the
// point type given to every point, and closed picks append_closed over append_open. Callers pass
// bezier=true only for lists shaped as a start point plus three points per cubic.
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

// Makes a wedge. It draws a line from the rectangle's centre to the arc's first point, then the
// arc as cubics, then closeSubpath draws the second radius back to the centre.
QPainterPath pie_path(const QRectF &rect, float start, float sweep)
{
    const std::vector<QPointF> arc = arc_beziers(rect, start, sweep);
    QPainterPath p(rect.center());
    p.lineTo(arc[0]);
    // Reads the arc as one start point plus three points per cubic. With 7 points the loop runs
    // for i = 1 (points 1 to 3) and i = 4 (points 4 to 6), then stops at i = 7. The i + 2 < size
    // test skips a trailing group of fewer than three points.
    for (std::size_t i = 1; i + 2 < arc.size(); i += 3) {
        p.cubicTo(arc[i], arc[i + 1], arc[i + 2]);
    }
    p.closeSubpath();
    return p;
}

} // namespace

// Every draw_ method ends here, so the usable and pen checks are made in one place. The brush is
// cleared so the path is only outlined. The pen set here stays on the painter after the call.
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
        // The pen width is converted to pixels, then divided by the pixels in one page unit. A
        // width of 2 in a unit of 4 pixels, with a page unit of 1 pixel at scale 2, gives 2 * 4 /
        // 2 = 4. A per_unit of zero or less divides by 1 instead. World and Display widths are
        // used as stored.
        qt.setWidthF(p.width * unit_pixels(p.unit, native_->dpi_x()) / (per_unit > 0 ? per_unit : 1));
    }
    QPainter &painter = native_->painter;
    painter.setPen(qt);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    return ok();
}

// Every fill_ method ends here with the same usable and brush checks. The painter's pen and brush
// stay as they were, because fillPath takes the brush directly.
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
        // The gradient's boundary is first moved by the brush's own transform, so only the overlap
        // of the two is painted. A shape wholly outside the boundary paints nothing and still
        // returns ok.
        painter.fillPath(path.intersected(inside), b.qt_brush());
    } else {
        painter.fillPath(path, b.qt_brush());
    }
    return ok();
}

bool GfxGraphics::draw_line(const GfxPen &pen, float x1, float y1, float x2, float y2)
{
    // The line becomes a two-point path, so it goes through stroke's pen-width conversion like
    // every other shape.
    QPainterPath p(QPointF(x1, y1));
    p.lineTo(x2, y2);
    return stroke(pen, p);
}

// Integer overloads in this file convert to float and call the float form, so validation and
// drawing stay in one place.
bool GfxGraphics::draw_line(const GfxPen &pen, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return draw_line(pen, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                     static_cast<float>(y2));
}

bool GfxGraphics::draw_lines(const GfxPen &pen, const std::vector<GfxPointF> &points)
{
    // Fewer than two points cannot make a segment, so the call fails before stroke looks at the
    // graphics or the pen.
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
    // qt_points is called on the integer vector directly, which is why this overload repeats the
    // size check instead of delegating.
    return stroke(pen, piece_path(qt_points(points), false, false));
}

bool GfxGraphics::draw_arc(const GfxPen &pen, float x, float y, float width, float height, float start_angle,
                           float sweep_angle)
{
    // Written as !(x > 0), so a NaN width or height fails along with zero and negative ones.
    if (!(width > 0) || !(height > 0)) {
        return invalid();
    }
    // The arc's points are read as Bézier points and left open, so no chord joins the two ends.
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
    // The four points form one cubic: the start, two control points and the end.
    return draw_beziers(pen, std::vector<GfxPointF>{p1, p2, p3, p4});
}

bool GfxGraphics::draw_bezier(const GfxPen &pen, GfxPoint p1, GfxPoint p2, GfxPoint p3, GfxPoint p4)
{
    return draw_beziers(pen, std::vector<GfxPoint>{p1, p2, p3, p4});
}

bool GfxGraphics::draw_beziers(const GfxPen &pen, const std::vector<GfxPointF> &points)
{
    // A Bézier list is a start point plus three points per curve. 4 points make one curve and 7
    // make two; 5 or 6 are rejected.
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
    // Unlike draw_arc and draw_pie, there is no size check here; the rectangle goes to rect_path
    // as given.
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
    // An empty list fails before stroke is reached. Otherwise all rectangles go into one path,
    // stroked by a single drawPath call.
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
        // Each integer rectangle is converted through qt_rect and gfx_rect. An empty input still
        // reaches the float overload's empty check.
        f.push_back(gfx_rect(qt_rect(r)));
    }
    return draw_rectangles(pen, f);
}

bool GfxGraphics::draw_ellipse(const GfxPen &pen, float x, float y, float width, float height)
{
    // A full 0 to 360 degree sweep, closed so the ends meet with a join rather than two line caps.
    // There is no width or height check, unlike draw_arc.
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
    // The same check as draw_arc, NaN included.
    if (!(width > 0) || !(height > 0)) {
        return invalid();
    }
    // The two radii are part of the outline, because pie_path closes back to the centre.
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
    // The path is closed, so the last point joins the first. Two points are accepted for an
    // outline, though fill_polygon needs three.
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
    // Only a missing path handle is checked here; the graphics and pen checks come from stroke.
    if (path.native_handle() == nullptr) {
        return invalid();
    }
    return stroke(pen, path.native_handle()->painter_path());
}

bool GfxGraphics::draw_curve(const GfxPen &pen, const std::vector<GfxPointF> &points, float tension)
{
    // Covers every point: offset 0 and points.size() - 1 segments. An empty vector gives -1
    // segments and fails the segments check in the full overload.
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
    // Segments run from point offset to point offset + segments, so that point must exist. With 5
    // points, offset 1 and 3 segments end at point 4 and pass; 4 segments would need point 5 and
    // fail. Negative tension is rejected.
    if (n < 2 || offset < 0 || segments < 1 || offset + segments > n - 1 || tension < 0) {
        return invalid();
    }
    // curve_beziers turns the points into Bézier points, hence bezier=true, and the open curve
    // stays unclosed.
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
    // A closed curve needs at least three points. It passes n segments rather than the open form's
    // most of n - 1, and the resulting path is closed.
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
    // save and restore keep the transform and composition change local to this call.
    painter.save();
    // Without a transform, the target's rect() covers the whole device in pixels, whatever the
    // world or page transform.
    painter.resetTransform();
    // Source composition writes the colour over what is there instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRectF(native_->target->rect()), qt_color(colour));
    painter.restore();
    return ok();
}

bool GfxGraphics::fill_rectangle(const GfxBrush &brush, float x, float y, float width, float height)
{
    // Fast path: a plain brush goes straight to fillRect. A path gradient, an unusable graphics or
    // a missing brush falls through to fill, which does the gradient clipping or returns invalid.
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
    // QPainterPath fills odd-even by default, so overlapping rectangles would cancel out; winding
    // fills their union.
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
    // Three points are the fewest that enclose an area. mode is checked with in_range over 0 to 1.
    if (points.size() < 3 || !in_range(mode, 0, 1)) {
        return invalid();
    }
    QPainterPath p = piece_path(qt_points(points), false, true);
    // Winding gives WindingFill; the other accepted mode gives OddEvenFill. The rule is set on the
    // finished path.
    p.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    return fill(brush, p);
}

bool GfxGraphics::fill_polygon(const GfxBrush &brush, const std::vector<GfxPoint> &points, FillMode mode)
{
    // The integer points are copied to float ones, so all validation stays in the float overload.
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return fill_polygon(brush, f, mode);
}

bool GfxGraphics::fill_ellipse(const GfxBrush &brush, float x, float y, float width, float height)
{
    // No size check, as in draw_ellipse; the closed path fills the whole ellipse.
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
    // The same check as draw_pie, NaN included.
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
    // Only the path handle is checked here; the graphics, brush and path-gradient handling come
    // from fill.
    if (path.native_handle() == nullptr) {
        return invalid();
    }
    return fill(brush, path.native_handle()->painter_path());
}

bool GfxGraphics::fill_closed_curve(const GfxBrush &brush, const std::vector<GfxPointF> &points, float tension,
                                    FillMode mode)
{
    const auto n = static_cast<std::int32_t>(points.size());
    // The same checks as draw_closed_curve, plus the fill mode range.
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
    // The region is filled through its area() path, so it shares fill's usable, brush and
    // path-gradient handling.
    return fill(brush, region.native_handle()->area());
}

} // namespace lorvane::gfx
