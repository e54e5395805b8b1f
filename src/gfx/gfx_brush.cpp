/*
 * Brush wrappers keep all their state in one GfxBrushData record, and its type field decides which
 * calls apply. Solid brushes take only a colour. The shared gradient calls refuse solid brushes,
 * and the linear and path calls accept only their own type. No Qt brush is built here: the record
 * holds colours, blend or preset stops, the wrap mode, the transform and the path geometry for the
 * drawing code to read. Each call records its outcome in the status through ok(), invalid() or
 * gfx_report. A getter on an empty or wrong-type brush still returns a default value, so callers
 * must check the status.
 */
#include "gfx/gfx_brush.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_path.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lorvane::gfx {
namespace {

// Only raw values 0 through 4 pass, so a WrapMode cast from an out-of-range integer is refused.
bool valid_wrap(WrapMode wrap)
{
    return static_cast<std::int32_t>(wrap) >= 0 && static_cast<std::int32_t>(wrap) <= 4;
}

// Positions must start at 0, end at 1 and not go back.
bool valid_positions(const std::vector<float> &positions)
{
    // Equal neighbours are allowed, so {0, 0.5, 0.5, 1} passes, but {0, 0.7, 0.3, 1} fails. Fewer
    // than two stops always fail.
    return positions.size() >= 2 && positions.front() == 0.0F && positions.back() == 1.0F &&
           std::is_sorted(positions.begin(), positions.end());
}

} // namespace

GfxBrush::GfxBrush() = default;
GfxBrush::~GfxBrush() = default;

// An empty wrapper returns false without changing the status; otherwise the record is freed and
// the status is ok.
bool GfxBrush::delete_object()
{
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxBrush::clone(GfxBrush &result) const
{
    if (!native_) {
        return invalid();
    }
    // The whole record is copied, blend, transform and boundary included, and replaces whatever
    // result held before.
    result.attach_native_handle(std::make_unique<GfxBrushData>(*native_));
    return ok();
}

BrushType GfxBrush::brush_type() const
{
    // An empty brush reports SolidColor as well, so only the invalid status tells it apart from a
    // real solid brush.
    if (!native_) {
        invalid();
        return BrushType::SolidColor;
    }
    ok();
    return native_->type;
}

bool GfxSolidBrush::create(Argb colour)
{
    // The type is not set here, so it keeps the record's default; the solid-colour getters and
    // setters require it to be SolidColor.
    native_ = std::make_unique<GfxBrushData>();
    native_->colour = colour;
    return ok();
}

Argb GfxSolidBrush::colour() const
{
    if (!native_ || native_->type != BrushType::SolidColor) {
        invalid();
        return 0;
    }
    ok();
    return native_->colour;
}

bool GfxSolidBrush::set_colour(Argb colour)
{
    if (!native_ || native_->type != BrushType::SolidColor) {
        return invalid();
    }
    native_->colour = colour;
    return ok();
}

bool GfxGradientBrush::is(BrushType type) const
{
    // False for an empty wrapper as well, so every type check also guards against a null record.
    return native_ && native_->type == type;
}

bool GfxGradientBrush::set_gamma_correction(bool use_gamma)
{
    if (!native_ || native_->type == BrushType::SolidColor) {
        return invalid();
    }
    native_->gamma = use_gamma;
    return ok();
}

bool GfxGradientBrush::gamma_correction() const
{
    if (!native_ || native_->type == BrushType::SolidColor) {
        // The result is false whatever invalid() returns, and the invalid status has been set by
        // then.
        return invalid() && false;
    }
    ok();
    return native_->gamma;
}

std::int32_t GfxGradientBrush::blend_count() const
{
    if (!native_ || native_->type == BrushType::SolidColor) {
        invalid();
        return 0;
    }
    ok();
    // A brush without a blend has the plain one: factors 0 → 1 (GDI+ reports a count of 1).
    return native_->blend_factors.empty() ? 1 : static_cast<std::int32_t>(native_->blend_factors.size());
}

bool GfxGradientBrush::set_blend(const std::vector<float> &factors, const std::vector<float> &positions)
{
    // Factors and positions must have the same length, and the positions must pass
    // valid_positions; the factor values themselves are not range-checked.
    if (!native_ || native_->type == BrushType::SolidColor || factors.size() != positions.size() ||
        !valid_positions(positions)) {
        return invalid();
    }
    native_->blend_factors = factors;
    native_->blend_positions = positions;
    // A blend and a preset blend are exclusive: setting one clears the other, so the gradient uses
    // whichever was set last.
    native_->preset_colours.clear();
    native_->preset_positions.clear();
    return ok();
}

bool GfxGradientBrush::blend(std::vector<float> &factors, std::vector<float> &positions) const
{
    if (!native_ || native_->type == BrushType::SolidColor) {
        return invalid();
    }
    // With no blend set, this reports the single pair factor 1 at position 0, matching the count
    // of 1 from blend_count.
    if (native_->blend_factors.empty()) {
        factors = {1.0F};
        positions = {0.0F};
    } else {
        factors = native_->blend_factors;
        positions = native_->blend_positions;
    }
    return ok();
}

std::int32_t GfxGradientBrush::preset_blend_count() const
{
    if (!native_ || native_->type == BrushType::SolidColor) {
        invalid();
        return 0;
    }
    ok();
    // Zero when no preset blend is set; preset_blend then refuses to report one.
    return static_cast<std::int32_t>(native_->preset_colours.size());
}

bool GfxGradientBrush::set_preset_blend(const std::vector<Argb> &colours, const std::vector<float> &positions)
{
    if (!native_ || native_->type == BrushType::SolidColor || colours.size() != positions.size() ||
        !valid_positions(positions)) {
        return invalid();
    }
    native_->preset_colours = colours;
    native_->preset_positions = positions;
    native_->blend_factors.clear();
    native_->blend_positions.clear();
    return ok();
}

bool GfxGradientBrush::preset_blend(std::vector<Argb> &colours, std::vector<float> &positions) const
{
    if (!native_ || native_->type == BrushType::SolidColor || native_->preset_colours.empty()) {
        // GDI+ answers a brush without preset colours with InvalidParameter too.
        return invalid();
    }
    colours = native_->preset_colours;
    positions = native_->preset_positions;
    return ok();
}

// The factors follow the normal distribution's cumulative curve with mean 0.5 and standard
// deviation 0.25, rescaled by norm so it runs exactly from 0 to 1. The curve rises to scale at
// focus and falls back on the other side. With focus 0.5 and scale 1, there are 16 rising stops
// from 0 to 0.46875, the peak (0.5, 1), and 16 falling stops from 0.53125 to 1, which makes 33
// stops.
bool GfxGradientBrush::set_sigma_blend(float focus, float scale)
{
    if (!native_ || native_->type == BrushType::SolidColor || focus < 0 || focus > 1 || scale < 0 || scale > 1) {
        return invalid();
    }
    // The normal distribution's cumulative curve on each side of the focus, sampled.
    constexpr int kSamples = 16;
    const auto bell = [](double u) { return 0.5 * (1 + std::erf((u - 0.5) * 4 / std::numbers::sqrt2)); };
    const auto norm = [&](double u) { return (bell(u) - bell(0)) / (bell(1) - bell(0)); };
    std::vector<float> factors;
    std::vector<float> positions;
    // When the focus is at an end, the loop on that side is skipped, so the peak itself becomes
    // the first or last stop.
    if (focus > 0) {
        for (int i = 0; i < kSamples; ++i) {
            const double u = static_cast<double>(i) / kSamples;
            positions.push_back(static_cast<float>(u * focus));
            factors.push_back(static_cast<float>(scale * norm(u)));
        }
    }
    positions.push_back(focus);
    factors.push_back(scale);
    if (focus < 1) {
        for (int i = 1; i <= kSamples; ++i) {
            const double u = static_cast<double>(i) / kSamples;
            positions.push_back(static_cast<float>(focus + u * (1 - focus)));
            factors.push_back(static_cast<float>(scale * norm(1 - u)));
        }
    }
    // The ends are set to exactly 0 and 1 because float arithmetic such as focus + 1 × (1 − focus)
    // may miss 1 slightly, and valid_positions checks for equality.
    positions.front() = 0;
    positions.back() = 1;
    return set_blend(factors, positions);
}

bool GfxGradientBrush::set_linear_blend(float focus, float scale)
{
    if (!native_ || native_->type == BrushType::SolidColor || focus < 0 || focus > 1 || scale < 0 || scale > 1) {
        return invalid();
    }
    if (focus == 0) {
        return set_blend({scale, 0}, {0, 1});
    }
    if (focus == 1) {
        return set_blend({0, scale}, {0, 1});
    }
    return set_blend({0, scale, 0}, {0, focus, 1});
}

WrapMode GfxGradientBrush::wrap_mode() const
{
    if (!native_ || native_->type == BrushType::SolidColor) {
        invalid();
        return WrapMode::Tile;
    }
    ok();
    return native_->wrap;
}

bool GfxGradientBrush::set_wrap_mode(WrapMode wrap)
{
    if (!native_ || native_->type == BrushType::SolidColor || !valid_wrap(wrap)) {
        return invalid();
    }
    native_->wrap = wrap;
    return ok();
}

GfxMatrix GfxGradientBrush::transform() const
{
    if (!native_ || native_->type == BrushType::SolidColor) {
        invalid();
        return {};
    }
    ok();
    return native_->transform;
}

bool GfxGradientBrush::set_transform(const GfxMatrix &matrix)
{
    // A matrix that cannot be inverted, such as one that scales by 0, is refused and leaves the
    // current transform unchanged.
    if (!native_ || native_->type == BrushType::SolidColor || !matrix.isInvertible()) {
        return invalid();
    }
    native_->transform = matrix;
    return ok();
}

bool GfxGradientBrush::reset_transform()
{
    return set_transform(QTransform());
}

bool GfxGradientBrush::multiply_transform(const GfxMatrix &matrix, MatrixOrder order)
{
    // The order must be valid and the matrix invertible; combine_matrix then puts it before or
    // after the current transform, as the order says.
    if (!native_ || native_->type == BrushType::SolidColor || !valid_order(order) || !matrix.isInvertible()) {
        return invalid();
    }
    combine_matrix(native_->transform, matrix, order);
    return ok();
}

bool GfxGradientBrush::translate_transform(float dx, float dy, MatrixOrder order)
{
    return multiply_transform(translation(dx, dy), order);
}

bool GfxGradientBrush::scale_transform(float sx, float sy, MatrixOrder order)
{
    return multiply_transform(scaling(sx, sy), order);
}

bool GfxGradientBrush::scale_transform_at(float sx, float sy, float x, float y, MatrixOrder order)
{
    // about_point gets a translate step and the scaling step, so the scale is made about the point
    // (x, y) and not about the origin.
    return about_point(
        x, y, order, [this, order](float dx, float dy) { return translate_transform(dx, dy, order); },
        [&] { scale_transform(sx, sy, order); });
}

bool GfxGradientBrush::rotate_transform(float angle, MatrixOrder order)
{
    return multiply_transform(rotation(angle), order);
}

bool GfxGradientBrush::rotate_transform_at(float angle, float x, float y, MatrixOrder order)
{
    // Same as scale_transform_at, with a rotation by angle degrees about (x, y).
    return about_point(
        x, y, order, [this, order](float dx, float dy) { return translate_transform(dx, dy, order); },
        [&] { rotate_transform(angle, order); });
}

bool GfxLinearGradientBrush::create_between(const QPointF &start, const QPointF &end, const QRectF &rect, Argb colour1,
                                            Argb colour2, WrapMode wrap)
{
    // Equal start and end points give the gradient no direction, so they are refused; any refusal
    // leaves the brush empty.
    if (!valid_wrap(wrap) || start == end) {
        native_.reset();
        return invalid();
    }
    native_ = std::make_unique<GfxBrushData>();
    native_->type = BrushType::LinearGradient;
    native_->start = start;
    native_->end = end;
    native_->rect = rect;
    native_->colours[0] = colour1;
    native_->colours[1] = colour2;
    native_->wrap = wrap;
    return ok();
}

bool GfxLinearGradientBrush::create(GfxPointF start, GfxPointF end, Argb colour1, Argb colour2, WrapMode wrap)
{
    const QPointF a(start.x, start.y);
    const QPointF b(end.x, end.y);
    // The line rectangle is the normalized box spanned by the two points, so (10, 20) to (0, 0)
    // gives x 0, y 0, width 10, height 20.
    return create_between(a, b, QRectF(a, b).normalized(), colour1, colour2, wrap);
}

bool GfxLinearGradientBrush::create(GfxPoint start, GfxPoint end, Argb colour1, Argb colour2, WrapMode wrap)
{
    return create(GfxPointF{static_cast<float>(start.x), static_cast<float>(start.y)},
                  GfxPointF{static_cast<float>(end.x), static_cast<float>(end.y)}, colour1, colour2, wrap);
}

bool GfxLinearGradientBrush::create(const GfxRectF &rect, Argb colour1, Argb colour2, LinearGradientMode mode,
                                    WrapMode wrap)
{
    const QRectF r = qt_rect(rect);
    if (r.width() <= 0 || r.height() <= 0) {
        native_.reset();
        return invalid();
    }
    // Each mode becomes an angle. The two diagonals are scalable, so they follow the rectangle's
    // own diagonal even when it is not square.
    switch (mode) {
    case LinearGradientMode::Horizontal:
        return create_with_angle(rect, colour1, colour2, 0, false, wrap);
    case LinearGradientMode::Vertical:
        return create_with_angle(rect, colour1, colour2, 90, false, wrap);
    case LinearGradientMode::ForwardDiagonal:
        return create_with_angle(rect, colour1, colour2, 45, true, wrap);
    case LinearGradientMode::BackwardDiagonal:
        return create_with_angle(rect, colour1, colour2, 135, true, wrap);
    }
    // A mode that none of the cases matches leaves the brush empty with the invalid status.
    native_.reset();
    return invalid();
}

bool GfxLinearGradientBrush::create(const GfxRect &rect, Argb colour1, Argb colour2, LinearGradientMode mode,
                                    WrapMode wrap)
{
    return create(gfx_rect(qt_rect(rect)), colour1, colour2, mode, wrap);
}

bool GfxLinearGradientBrush::create_with_angle(const GfxRectF &rect, Argb colour1, Argb colour2, float angle,
                                               bool angle_scalable, WrapMode wrap)
{
    const QRectF r = qt_rect(rect);
    if (r.width() <= 0 || r.height() <= 0) {
        native_.reset();
        return invalid();
    }
    // The colour runs along the angle's direction; the two ends are where lines at right
    // angles to it touch the rectangle's corners. A scalable angle is meant in the
    // rectangle's own proportions (45 degrees is its diagonal).
    double radians = angle * std::numbers::pi / 180;
    if (angle_scalable) {
        // The angle is stretched by the rectangle's sides. For a 100 × 50 rectangle, 45 degrees
        // becomes atan2(sin 45° × 50, cos 45° × 100), which is about 26.57 degrees, the direction
        // of its diagonal.
        radians = std::atan2(std::sin(radians) * r.height(), std::cos(radians) * r.width());
    }
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Reach is half of the rectangle's width measured along the direction. In the 100 × 50 case at
    // 45 degrees scalable, the direction is about (0.894, 0.447) and reach is about 55.9. The ends
    // then land at the centre ± (50, 25), which are opposite corners.
    const double reach = (std::abs(direction.x()) * r.width() + std::abs(direction.y()) * r.height()) / 2;
    const QPointF c = r.center();
    return create_between(c - direction * reach, c + direction * reach, r, colour1, colour2, wrap);
}

bool GfxLinearGradientBrush::create_with_angle(const GfxRect &rect, Argb colour1, Argb colour2, float angle,
                                               bool angle_scalable, WrapMode wrap)
{
    return create_with_angle(gfx_rect(qt_rect(rect)), colour1, colour2, angle, angle_scalable, wrap);
}

bool GfxLinearGradientBrush::line_colours(Argb &colour1, Argb &colour2) const
{
    if (!is(BrushType::LinearGradient)) {
        return invalid();
    }
    colour1 = native_->colours[0];
    colour2 = native_->colours[1];
    return ok();
}

bool GfxLinearGradientBrush::set_line_colours(Argb colour1, Argb colour2)
{
    if (!is(BrushType::LinearGradient)) {
        return invalid();
    }
    native_->colours[0] = colour1;
    native_->colours[1] = colour2;
    return ok();
}

GfxRectF GfxLinearGradientBrush::line_rect() const
{
    if (!is(BrushType::LinearGradient)) {
        invalid();
        return {};
    }
    ok();
    return gfx_rect(native_->rect);
}

GfxRect GfxLinearGradientBrush::line_rect_i() const
{
    return gfx_rect_i(qt_rect(line_rect()));
}

bool GfxPathGradientBrush::create_from(const std::vector<QPointF> &points, WrapMode wrap)
{
    // At least two points are needed. The boundary is stored as a closed polygon of straight
    // lines.
    if (points.size() < 2 || !valid_wrap(wrap)) {
        native_.reset();
        return invalid();
    }
    native_ = std::make_unique<GfxBrushData>();
    native_->type = BrushType::PathGradient;
    native_->boundary.append_closed(points, kPathPointTypeLine);
    native_->wrap = wrap;
    QPointF sum;
    for (const QPointF &p : points) {
        sum += p;
    }
    // The centre is the plain average of the points, not the area's centroid: (0,0), (4,0), (0,4)
    // give about (1.33, 1.33).
    native_->centre = sum / static_cast<double>(points.size());
    // A new path gradient has one white surround colour and a black centre, opaque in both cases.
    native_->surround = {0xFFFFFFFF};
    native_->centre_colour = 0xFF000000;
    return ok();
}

bool GfxPathGradientBrush::create(const std::vector<GfxPointF> &points, WrapMode wrap)
{
    return create_from(qt_points(points), wrap);
}

bool GfxPathGradientBrush::create(const std::vector<GfxPoint> &points, WrapMode wrap)
{
    return create_from(qt_points(points), wrap);
}

bool GfxPathGradientBrush::create(const GfxPath &path)
{
    if (path.native_handle() == nullptr || path.native_handle()->points.size() < 2) {
        native_.reset();
        return invalid();
    }
    native_ = std::make_unique<GfxBrushData>();
    native_->type = BrushType::PathGradient;
    native_->boundary = *path.native_handle();
    native_->wrap = WrapMode::Clamp;
    // Built from a path, the centre is the middle of the path's bounding box, and the wrap mode is
    // fixed at Clamp.
    native_->centre = native_->boundary.painter_path().boundingRect().center();
    native_->surround = {0xFFFFFFFF};
    native_->centre_colour = 0xFF000000;
    return ok();
}

Argb GfxPathGradientBrush::centre_colour() const
{
    if (!is(BrushType::PathGradient)) {
        invalid();
        return 0;
    }
    ok();
    return native_->centre_colour;
}

bool GfxPathGradientBrush::set_centre_colour(Argb colour)
{
    if (!is(BrushType::PathGradient)) {
        return invalid();
    }
    native_->centre_colour = colour;
    return ok();
}

std::int32_t GfxPathGradientBrush::point_count() const
{
    if (!is(BrushType::PathGradient)) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::int32_t>(native_->boundary.points.size());
}

std::int32_t GfxPathGradientBrush::surround_colour_count() const
{
    if (!is(BrushType::PathGradient)) {
        invalid();
        return 0;
    }
    ok();
    // Equal to point_count: there is one surround colour per boundary point, however few colours
    // were actually set.
    return static_cast<std::int32_t>(native_->boundary.points.size());
}

bool GfxPathGradientBrush::surround_colours(std::vector<Argb> &colours, std::int32_t &count) const
{
    if (!is(BrushType::PathGradient) || count < 1) {
        return invalid();
    }
    // One colour per boundary point; the last given colour repeats to the end.
    const auto points = static_cast<std::int32_t>(native_->boundary.points.size());
    // count is both an input and an output. On input it gives the caller's room and must cover
    // every boundary point; on success it is set to the point count.
    if (count < points) {
        return gfx_report(GfxStatus::InsufficientBuffer);
    }
    // Filled with the last stored colour, then overwritten by the stored colours. So the surround
    // {A, B} on four points reads back as A, B, B, B.
    colours.assign(static_cast<std::size_t>(points), native_->surround.back());
    std::copy_n(native_->surround.begin(), std::min<std::size_t>(native_->surround.size(), colours.size()),
                colours.begin());
    count = points;
    return ok();
}

bool GfxPathGradientBrush::set_surround_colours(const std::vector<Argb> &colours, std::int32_t &count)
{
    // count must be at least 1 and no more than either the number of colours given or the number
    // of boundary points. Only the first count colours are kept, and count is not changed.
    if (!is(BrushType::PathGradient) || count < 1 || static_cast<std::size_t>(count) > colours.size() ||
        count > static_cast<std::int32_t>(native_->boundary.points.size())) {
        return invalid();
    }
    native_->surround.assign(colours.begin(), colours.begin() + count);
    return ok();
}

bool GfxPathGradientBrush::path(GfxPath &result) const
{
    if (!is(BrushType::PathGradient)) {
        return invalid();
    }
    result.attach_native_handle(std::make_unique<GfxPathData>(native_->boundary));
    return ok();
}

bool GfxPathGradientBrush::set_path(const GfxPath &path)
{
    if (!is(BrushType::PathGradient) || path.native_handle() == nullptr) {
        return invalid();
    }
    // Only the boundary is replaced: the centre point and surround colours stay as they were, so a
    // new path keeps the old centre.
    native_->boundary = *path.native_handle();
    return ok();
}

GfxPointF GfxPathGradientBrush::centre_point() const
{
    if (!is(BrushType::PathGradient)) {
        invalid();
        return {};
    }
    ok();
    return {static_cast<float>(native_->centre.x()), static_cast<float>(native_->centre.y())};
}

GfxPoint GfxPathGradientBrush::centre_point_i() const
{
    const GfxPointF p = centre_point();
    // Each coordinate is rounded with lround, halves away from zero, so 2.5 gives 3 and −2.5 gives
    // −3.
    return {static_cast<std::int32_t>(std::lround(p.x)), static_cast<std::int32_t>(std::lround(p.y))};
}

bool GfxPathGradientBrush::set_centre_point(GfxPointF point)
{
    if (!is(BrushType::PathGradient)) {
        return invalid();
    }
    native_->centre = QPointF(point.x, point.y);
    return ok();
}

bool GfxPathGradientBrush::set_centre_point(GfxPoint point)
{
    return set_centre_point(GfxPointF{static_cast<float>(point.x), static_cast<float>(point.y)});
}

GfxRectF GfxPathGradientBrush::rect() const
{
    if (!is(BrushType::PathGradient)) {
        invalid();
        return {};
    }
    ok();
    // The rectangle is the bounding box of the current boundary, computed on each call, so it
    // follows set_path.
    return gfx_rect(native_->boundary.painter_path().boundingRect());
}

GfxRect GfxPathGradientBrush::rect_i() const
{
    // toAlignedRect gives the smallest integer rectangle that contains the float one: x 0.5 with
    // width 1 gives x 0 with width 2.
    return gfx_rect_i(qt_rect(rect()).toAlignedRect());
}

bool GfxPathGradientBrush::focus_scales(float &x, float &y) const
{
    if (!is(BrushType::PathGradient)) {
        return invalid();
    }
    x = static_cast<float>(native_->focus_scales.x());
    y = static_cast<float>(native_->focus_scales.y());
    return ok();
}

bool GfxPathGradientBrush::set_focus_scales(float x, float y)
{
    if (!is(BrushType::PathGradient)) {
        return invalid();
    }
    // Any values are stored as given; nothing here checks their range.
    native_->focus_scales = QPointF(x, y);
    return ok();
}

} // namespace lorvane::gfx
