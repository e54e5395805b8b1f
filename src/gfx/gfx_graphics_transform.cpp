// GfxGraphics transforms: the world transform and its steps, the page unit and scale, and
// points carried between world, page and device coordinates.
#include "gfx/gfx_graphics.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_transform.h"

#include <cmath>

namespace lorvane::gfx {

// When the graphics object is unusable the status is set to invalid and a default-constructed
// matrix comes back, so callers must check the status rather than the value.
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
    // A matrix without an inverse is refused before anything is stored, so this setter never makes
    // the world transform that transform_points inverts singular.
    if (!usable() || !matrix.isInvertible()) {
        return invalid();
    }
    native_->world = matrix;
    // The painter keeps its own copy of the combined world and page transform, so every change to
    // world, page unit or page scale is followed by apply.
    native_->apply();
    return ok();
}

bool GfxGraphics::reset_world_transform()
{
    // Resetting means setting a default QTransform, the identity, through the same checks and
    // apply step.
    return set_world_transform(QTransform());
}

bool GfxGraphics::multiply_world_transform(const GfxMatrix &matrix, MatrixOrder order)
{
    // The order is validated and the factor must be invertible, so a zero scale fails with invalid
    // and leaves the world transform untouched.
    if (!usable() || !valid_order(order) || !matrix.isInvertible()) {
        return invalid();
    }
    // order chooses the side on which the new matrix joins the current world transform; the two
    // orders give different results unless the matrices commute.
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
    // about_point is handed the point, the order, a translating step whose result it can check,
    // and the scaling step as a separate action.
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
    // Built like scale_world_transform_at, with rotation in place of scaling.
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
    // Units outside 1 through 6 are refused, and the previous unit stays in place.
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
    // Written as !(scale > 0) so that NaN fails too, since every comparison with NaN is false;
    // zero, negatives and anything above 1e9 are refused as well.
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
    // dpi_x of the native data comes from the target's dots per meter and falls back to 96 when
    // there is no target.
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
        // Each space maps to its transform into device space; the world case applies world first,
        // then page, in the same order apply gives the painter.
        switch (space) {
        case CoordinateSpace::World:
            return native_->world * native_->page_transform();
        case CoordinateSpace::Page:
            return native_->page_transform();
        case CoordinateSpace::Device:
            break;
        }
        // Device space needs no mapping, so the identity is returned.
        return QTransform();
    };
    // m maps source to device, then device back to destination. With a Pixel page unit, page scale
    // 2, source Device and destination Page, m is the identity times scale 0.5, so (10, 10)
    // becomes (5, 5).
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
    // The integer overload converts every point to float, runs the float overload and rounds back
    // with lround, which rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    if (!transform_points(destination, source, f)) {
        // On failure the integer points are left as they were.
        return false;
    }
    for (std::size_t i = 0; i < f.size(); ++i) {
        points[i] = {static_cast<std::int32_t>(std::lround(f[i].x)), static_cast<std::int32_t>(std::lround(f[i].y))};
    }
    return true;
}

} // namespace lorvane::gfx
