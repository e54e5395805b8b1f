// GfxPath: its life, its points and type bytes read and written, and its figures and markers.
#include "gfx/gfx_path.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"

#include <cmath>

namespace lorvane::gfx {

// GfxPath keeps a path as parallel lists of points and GDI+ style type bytes, plus a fill mode and
// a flag telling the next appended piece to begin a new figure. A figure runs from a point whose
// kind is Start up to the point before the next Start, and the close flag on its last point marks
// it closed. Each method first checks that the wrapper holds a path and reports InvalidParameter
// if not. Getters then return an empty or default value, and successful calls report Ok.
GfxPath::GfxPath() = default;
GfxPath::~GfxPath() = default;

// An empty wrapper gives false here without reporting any status.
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
    // A rejected fill mode also frees any path held before, leaving the wrapper empty.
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
    // Both a length mismatch and a bad fill mode leave the wrapper empty, even if it held a path
    // before.
    if (points.size() != types.size() || !create(fill_mode)) {
        native_.reset();
        return invalid();
    }
    native_->points = qt_points(points);
    native_->types = types;
    // If the last point closes a figure, or there are no points, the next appended piece starts a
    // new figure rather than continuing the last one.
    native_->new_figure = types.empty() || (types.back() & kPathPointTypeCloseSubpath) != 0;
    return ok();
}

bool GfxPath::create(const std::vector<GfxPoint> &points, const std::vector<std::uint8_t> &types, FillMode fill_mode)
{
    // Integer points become floats, and the float overload does all the checking.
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
    // The result gets its own copy of the data, and whatever it held before is freed.
    result.attach_native_handle(std::make_unique<GfxPathData>(*native_));
    return ok();
}

bool GfxPath::reset()
{
    if (!native_) {
        return invalid();
    }
    // Only the fill mode survives; points, types and the new-figure flag return to their defaults.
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
    // The status ends as Ok from path_points, and the count returned equals the number of points.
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
        // Each coordinate is rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3. An
        // empty wrapper yields an empty list with InvalidParameter from path_points.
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
    // On an empty path, only the new-figure flag changes.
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
        // Point i-1 ends a figure when it is the last point or point i is a Start. For example,
        // types Start, Line, Start, Line get the close flag on points 1 and 3.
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
    // Only the marker bit is cleared, so point kinds and close flags stay.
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
    // Figures are taken from last to first, so their order in the path is reversed too.
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (types[start] & kPathPointTypeMask) != kPathPointTypeStart) {
            --start;
        }
        // The closed state is read from the old last point and moved to the new one.
        const bool closed = (types[end - 1] & kPathPointTypeCloseSubpath) != 0;
        std::vector<QPointF> fp;
        std::vector<std::uint8_t> ft;
        for (std::size_t i = end; i-- > start;) {
            fp.push_back(pts[i]);
            // Only the kind bits move with each segment, so markers are dropped. For points p0
            // Start, p1 Line, p2 Line, the new order p2, p1, p0 gets Start, Line, Line.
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

} // namespace lorvane::gfx
