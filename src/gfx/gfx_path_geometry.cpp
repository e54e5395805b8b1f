// GfxPath geometry: transforming, bounds, flattening, widening, outlines, warping, and which
// points the path or its outline holds.
#include "gfx/gfx_path.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_pen.h"
#include "gfx/gfx_status.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>

namespace lorvane::gfx {
namespace {

// The area a pen's stroke along `path` covers.
QPainterPath stroke_of(const GfxPen &pen, const QPainterPath &path)
{
    // The stroke is never narrower than one unit, so a zero-width pen still yields an area for
    // widen and the outline hit test.
    const QPen qt = pen.native_handle()->qt_pen();
    QPainterPathStroker stroker(qt);
    stroker.setWidth(std::max(qt.widthF(), 1.0));
    return stroker.createStroke(path);
}

} // namespace

bool GfxPath::transform(const GfxMatrix &matrix)
{
    if (!native_) {
        return invalid();
    }
    // Every stored point, control points included, is mapped; an affine matrix maps a Bézier onto
    // the curve of its mapped control points, so no flattening is needed.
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
        // Uses the raw pen width, without its unit or transform: width 4 grows a 10 by 10 box to
        // 14 by 14.
        const double half = pen->native_handle()->width / 2;
        bounds.adjust(-half, -half, half, half);
    }
    ok();
    return gfx_rect(bounds);
}

GfxRect GfxPath::world_bounds_i(const GfxMatrix *matrix, const GfxPen *pen) const
{
    const GfxRectF f = world_bounds(matrix, pen);
    // toAlignedRect rounds outwards: x 0.5 with width 2 spans 0.5 to 2.5 and becomes x 0, width 3.
    return gfx_rect_i(qt_rect(f).toAlignedRect());
}

bool GfxPath::flatten(const GfxMatrix *matrix, float flatness)
{
    if (!native_ || flatness <= 0) {
        return invalid();
    }
    const QPainterPath path = native_->painter_path();
    // Flattens curves and applies the matrix in one step, giving one polygon per subpath.
    const QList<QPolygonF> polygons = path.toSubpathPolygons(matrix != nullptr ? *matrix : QTransform());
    GfxPathData flat;
    flat.fill_mode = native_->fill_mode;
    for (const QPolygonF &polygon : polygons) {
        std::vector<QPointF> piece(polygon.begin(), polygon.end());
        // More than two points with the last repeating the first marks a closed subpath; the
        // repeat is dropped because closing already returns to the start.
        const bool closed = piece.size() > 2 && piece.front() == piece.back();
        if (closed) {
            piece.pop_back();
            flat.append_closed(piece, kPathPointTypeLine);
        } else {
            // Set before each open polygon so it starts a figure of its own instead of joining the
            // one before.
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
    // assign rebuilds points and types from the outline; the fill mode is saved around it.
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
    // simplified() merges overlapping parts under the winding rule, giving outlines that do not
    // overlap.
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
        // For corners (0,0), (10,0), (0,5) this adds (10,5).
        to << to[1] + to[2] - to[0]; // the parallelogram's fourth corner
    }
    // GDI+ lists the corners top-left, top-right, bottom-left, bottom-right.
    const QPolygonF target{to[0], to[1], to[3], to[2]};
    QTransform warp;
    // A QPolygonF made from a rectangle repeats its first corner; mid(0, 4) keeps the four
    // corners, top-left, top-right, bottom-right, bottom-left, matching target's order.
    if (!QTransform::quadToQuad(QPolygonF(qt_rect(source)).mid(0, 4), target, warp)) {
        return invalid();
    }
    // Flattened first, with the optional matrix, because a perspective map of Bézier control
    // points does not follow the mapped curve; after this only line points remain.
    flatten(matrix);
    for (QPointF &p : native_->points) {
        p = warp.map(p);
    }
    return ok();
}

bool GfxPath::is_visible_point(float x, float y) const
{
    if (!native_) {
        // The expression is always false; invalid() is called for its status.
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
    // A point hits when it lies within the stroke's area, about half the pen width either side of
    // the line.
    return stroke_of(pen, native_->painter_path()).contains(QPointF(x, y));
}

bool GfxPath::is_outline_visible_point(std::int32_t x, std::int32_t y, const GfxPen &pen) const
{
    return is_outline_visible_point(static_cast<float>(x), static_cast<float>(y), pen);
}

} // namespace lorvane::gfx
