// GfxPath shapes: lines, arcs, Béziers, curves, rectangles, ellipses, pies, polygons and other
// paths added to the figures.
#include "gfx/gfx_path.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"

#include <algorithm>
#include <cmath>

namespace lorvane::gfx {
namespace {

// Corners in clockwise order on a y-down screen, starting top-left.
std::vector<QPointF> rect_points(const QRectF &r)
{
    return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
}

} // namespace

bool GfxPath::add_line(float x1, float y1, float x2, float y2)
{
    if (!native_) {
        return invalid();
    }
    // Appended as an open piece; append_open and the new_figure flag decide whether it starts a
    // figure.
    native_->append_open({QPointF(x1, y1), QPointF(x2, y2)}, kPathPointTypeLine);
    return ok();
}

bool GfxPath::add_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return add_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

bool GfxPath::add_lines(const std::vector<GfxPointF> &points)
{
    // An empty list fails; a single point is accepted.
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
    // A zero or negative size fails before arc_beziers is reached; the angles are not checked.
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
    // Packed into one four-point list so the count check lives only in add_beziers.
    return add_beziers(std::vector<GfxPointF>{p1, p2, p3, p4});
}

bool GfxPath::add_bezier(GfxPoint p1, GfxPoint p2, GfxPoint p3, GfxPoint p4)
{
    return add_beziers(std::vector<GfxPoint>{p1, p2, p3, p4});
}

bool GfxPath::add_beziers(const std::vector<GfxPointF> &points)
{
    // 3k+1 points: 7 passes because (7 - 1) % 3 is 0, while 6 fails. The size() < 4 test runs
    // first, so size() - 1 never wraps on an empty list.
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
    // Covers the whole list with n - 1 segments from point 0, so fewer than two points give
    // segments below 1 and fail.
    return add_curve(points, 0, static_cast<std::int32_t>(points.size()) - 1, tension);
}

bool GfxPath::add_curve(const std::vector<GfxPoint> &points, float tension)
{
    return add_curve(points, 0, static_cast<std::int32_t>(points.size()) - 1, tension);
}

bool GfxPath::add_curve(const std::vector<GfxPointF> &points, std::int32_t offset, std::int32_t segments, float tension)
{
    const auto n = static_cast<std::int32_t>(points.size());
    // A segment joins point i to i+1, so offset + segments must not pass the last index: with 5
    // points, offset 1 and 3 segments end at index 4 and pass, while 4 segments fail. Tension must
    // not be negative.
    if (!native_ || n < 2 || offset < 0 || segments < 1 || offset + segments > n - 1 || tension < 0) {
        return invalid();
    }
    native_->append_open(curve_beziers(qt_points(points), offset, segments, tension, false), kPathPointTypeBezier);
    return ok();
}

bool GfxPath::add_curve(const std::vector<GfxPoint> &points, std::int32_t offset, std::int32_t segments, float tension)
{
    // Converted to floats first so the offset checks run once, in the float form.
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
    // n segments over n points, with the closed flag, so the last segment runs from the final
    // point back to the first.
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
        // Degenerate rectangles are skipped, so a list of only such rectangles changes nothing yet
        // succeeds.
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
        // Each integer rectangle is converted to float first so the skip rule is shared.
        f.push_back(gfx_rect(qt_rect(r)));
    }
    return add_rectangles(f);
}

bool GfxPath::add_round_rectangle(float x, float y, float width, float height, std::int32_t percent)
{
    // Comparisons with NaN are false, so a NaN width or height fails here; the 1e9 bound keeps
    // width * percent / 100 within std::int32_t for the casts below.
    if (!native_ || !std::isfinite(x) || !std::isfinite(y) || !(std::abs(width) < 1e9F) || !(std::abs(height) < 1e9F)) {
        return invalid();
    }
    percent = std::clamp(percent, 1, 100);
    // Corner sizes are truncated to whole units: width 33 at 10 percent gives 3.3, stored as 3;
    // width 200 at 25 percent gives 50.
    const auto aw = static_cast<float>(static_cast<std::int32_t>(width * static_cast<float>(percent) / 100));
    const auto ah = static_cast<float>(static_cast<std::int32_t>(height * static_cast<float>(percent) / 100));
    // Quarter arcs run clockwise: top-right from 270 to 360, bottom-right from 0, bottom-left from
    // 90, top-left from 180; close_figure then joins the last arc to the first and gives the
    // method's result.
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
    // Width and height are not checked here; the full 0 to 360 sweep becomes one closed figure.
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
    // arc[0] is the end of the line from the centre; the remaining arc points keep the Bézier
    // type.
    for (std::size_t i = 1; i < arc.size(); ++i) {
        native_->points.push_back(arc[i]);
        native_->types.push_back(kPathPointTypeBezier);
    }
    // The close flag on the last Bézier point returns the figure to the centre, and new_figure
    // keeps the next shape out of this figure.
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
    // Fewer than three points fail.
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
        // Only the first copied point changes, and only when connect is set and this path already
        // has an open figure: its type bits become a line while the flag bits outside the mask
        // stay.
        if (i == 0 && connect && !native_->new_figure && !native_->points.empty()) {
            type = static_cast<std::uint8_t>((type & ~kPathPointTypeMask) | kPathPointTypeLine);
        }
        native_->points.push_back(copy.points[i]);
        native_->types.push_back(type);
    }
    // The figure state is taken from other, so if other ends open the next shape can join it.
    native_->new_figure = copy.new_figure;
    return ok();
}

} // namespace lorvane::gfx
