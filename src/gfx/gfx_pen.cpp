/*
 * Implements a pen whose settings live in a GfxPenData owned through native_. create builds that
 * data after checking width and unit. The setters check that the data exists and, where a range
 * applies, that the argument lies in it, reporting through ok() or invalid(); getters fall back to
 * a fixed default when the data is missing. Colour and brush are kept in step, a new colour
 * dropping the brush and a brush bringing its colour, and dash style and pattern likewise follow
 * each other. Transform changes all pass through multiply_transform or set_transform, so each
 * matrix added must be invertible.
 */
#include "gfx/gfx_pen.h"

#include "gfx/gfx_brush.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_transform.h"

#include <algorithm>

namespace lorvane::gfx {
namespace {

// Checked by number, so any LineCap value from 0 to 3 passes.
bool valid_cap(LineCap cap)
{
    return static_cast<std::int32_t>(cap) >= 0 && static_cast<std::int32_t>(cap) <= 3;
}

// Only Flat, Round and Triangle pass.
bool valid_dash_cap(DashCap cap)
{
    return cap == DashCap::Flat || cap == DashCap::Round || cap == DashCap::Triangle;
}

// The dash lengths of the named styles, in pen widths.
std::vector<float> dashes_of(DashStyle style)
{
    switch (style) {
    case DashStyle::Dash:
        // With a pen width of 2, Dash gives 6 on and 2 off.
        return {3, 1};
    case DashStyle::Dot:
        return {1, 1};
    case DashStyle::DashDot:
        return {3, 1, 1, 1};
    case DashStyle::DashDotDot:
        return {3, 1, 1, 1, 1, 1};
    // Solid and any other style get an empty pattern.
    default:
        return {};
    }
}

} // namespace

GfxPen::GfxPen() = default;
GfxPen::~GfxPen() = default;

bool GfxPen::delete_object()
{
    // An empty pen returns false without calling invalid().
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxPen::create(Argb colour, float width, GfxUnit unit)
{
    // Zero width is allowed; units 0 to 6 pass except Display. A failed create drops any data the
    // pen held.
    if (width < 0 || static_cast<std::int32_t>(unit) < 0 || static_cast<std::int32_t>(unit) > 6 ||
        unit == GfxUnit::Display) {
        native_.reset();
        return invalid();
    }
    native_ = std::make_unique<GfxPenData>();
    native_->colour = colour;
    native_->width = width;
    native_->unit = unit;
    return ok();
}

bool GfxPen::create(const GfxBrush &brush, float width, GfxUnit unit)
{
    // The colour form runs first so width and unit are checked once; the brush is then copied in,
    // and on failure the pen is left empty.
    if (brush.native_handle() == nullptr || !create(brush.native_handle()->colour, width, unit)) {
        native_.reset();
        return invalid();
    }
    native_->brush = *brush.native_handle();
    return ok();
}

bool GfxPen::clone(GfxPen &result) const
{
    if (!native_) {
        return invalid();
    }
    // The data is copied, so later changes to either pen do not reach the other.
    result.attach_native_handle(std::make_unique<GfxPenData>(*native_));
    return ok();
}

float GfxPen::width() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return native_->width;
}

bool GfxPen::set_width(float width)
{
    if (!native_ || width < 0) {
        return invalid();
    }
    native_->width = width;
    return ok();
}

GfxUnit GfxPen::unit() const
{
    if (!native_) {
        invalid();
        return GfxUnit::World;
    }
    ok();
    return native_->unit;
}

bool GfxPen::set_unit(GfxUnit unit)
{
    if (!native_ || static_cast<std::int32_t>(unit) < 0 || static_cast<std::int32_t>(unit) > 6 ||
        unit == GfxUnit::Display) {
        return invalid();
    }
    native_->unit = unit;
    return ok();
}

bool GfxPen::set_line_cap(LineCap start_cap, LineCap end_cap, DashCap dash_cap)
{
    if (!native_ || !valid_cap(start_cap) || !valid_cap(end_cap) || !valid_dash_cap(dash_cap)) {
        return invalid();
    }
    native_->start_cap = start_cap;
    native_->end_cap = end_cap;
    native_->dash_cap = dash_cap;
    return ok();
}

// Forwards to set_line_cap unchanged.
bool GfxPen::set_line_cap_197819(LineCap start_cap, LineCap end_cap, DashCap dash_cap)
{
    return set_line_cap(start_cap, end_cap, dash_cap);
}

bool GfxPen::set_start_cap(LineCap cap)
{
    if (!native_ || !valid_cap(cap)) {
        return invalid();
    }
    native_->start_cap = cap;
    return ok();
}

bool GfxPen::set_end_cap(LineCap cap)
{
    if (!native_ || !valid_cap(cap)) {
        return invalid();
    }
    native_->end_cap = cap;
    return ok();
}

bool GfxPen::set_dash_cap(DashCap cap)
{
    if (!native_ || !valid_dash_cap(cap)) {
        return invalid();
    }
    native_->dash_cap = cap;
    return ok();
}

LineCap GfxPen::start_cap() const
{
    if (!native_) {
        invalid();
        return LineCap::Flat;
    }
    ok();
    return native_->start_cap;
}

LineCap GfxPen::end_cap() const
{
    if (!native_) {
        invalid();
        return LineCap::Flat;
    }
    ok();
    return native_->end_cap;
}

DashCap GfxPen::dash_cap() const
{
    if (!native_) {
        invalid();
        return DashCap::Flat;
    }
    ok();
    return native_->dash_cap;
}

DashCap GfxPen::dash_cap_197819() const
{
    return dash_cap();
}

bool GfxPen::set_line_join(LineJoin join)
{
    if (!native_ || static_cast<std::int32_t>(join) < 0 || static_cast<std::int32_t>(join) > 3) {
        return invalid();
    }
    native_->join = join;
    return ok();
}

LineJoin GfxPen::line_join() const
{
    if (!native_) {
        invalid();
        return LineJoin::Miter;
    }
    ok();
    return native_->join;
}

bool GfxPen::set_miter_limit(float limit)
{
    if (!native_) {
        return invalid();
    }
    // Limits below 1 are raised to 1: 0.5 is stored as 1.
    native_->miter_limit = std::max(limit, 1.0F);
    return ok();
}

float GfxPen::miter_limit() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return native_->miter_limit;
}

bool GfxPen::set_mode(PenAlignment alignment)
{
    // Only Center and Inset pass.
    if (!native_ || (alignment != PenAlignment::Center && alignment != PenAlignment::Inset)) {
        return invalid();
    }
    native_->alignment = alignment;
    return ok();
}

PenAlignment GfxPen::mode() const
{
    if (!native_) {
        invalid();
        return PenAlignment::Center;
    }
    ok();
    return native_->alignment;
}

GfxMatrix GfxPen::transform() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return native_->transform;
}

bool GfxPen::set_transform(const GfxMatrix &matrix)
{
    // A singular matrix fails; reset_transform goes through here with the identity.
    if (!native_ || !matrix.isInvertible()) {
        return invalid();
    }
    native_->transform = matrix;
    return ok();
}

bool GfxPen::reset_transform()
{
    return set_transform(QTransform());
}

bool GfxPen::multiply_transform(const GfxMatrix &matrix, MatrixOrder order)
{
    if (!native_ || !valid_order(order) || !matrix.isInvertible()) {
        return invalid();
    }
    combine_matrix(native_->transform, matrix, order);
    return ok();
}

bool GfxPen::translate_transform(float dx, float dy, MatrixOrder order)
{
    return multiply_transform(translation(dx, dy), order);
}

bool GfxPen::scale_transform(float sx, float sy, MatrixOrder order)
{
    return multiply_transform(scaling(sx, sy), order);
}

bool GfxPen::scale_transform_at(float sx, float sy, float x, float y, MatrixOrder order)
{
    // about_point receives the point and order with a translate callback and the scaling step;
    // rotate_transform_at has the same shape.
    return about_point(
        x, y, order, [this, order](float dx, float dy) { return translate_transform(dx, dy, order); },
        [&] { scale_transform(sx, sy, order); });
}

bool GfxPen::rotate_transform(float angle, MatrixOrder order)
{
    return multiply_transform(rotation(angle), order);
}

bool GfxPen::rotate_transform_at(float angle, float x, float y, MatrixOrder order)
{
    return about_point(
        x, y, order, [this, order](float dx, float dy) { return translate_transform(dx, dy, order); },
        [&] { rotate_transform(angle, order); });
}

Argb GfxPen::colour() const
{
    // Fails while a brush of any type other than SolidColor fills the pen, even though a colour is
    // stored.
    if (!native_ || (native_->brush && native_->brush->type != BrushType::SolidColor)) {
        invalid();
        return 0;
    }
    ok();
    return native_->colour;
}

bool GfxPen::set_colour(Argb colour)
{
    if (!native_) {
        return invalid();
    }
    native_->colour = colour;
    // Dropping the brush makes the pen solid again, so colour() and fill_type() report the new
    // colour.
    native_->brush.reset();
    return ok();
}

bool GfxPen::set_brush_fill(const GfxBrush &brush)
{
    if (!native_ || brush.native_handle() == nullptr) {
        return invalid();
    }
    // The brush is copied and its colour stored as well, so the pen's colour follows the brush.
    native_->brush = *brush.native_handle();
    native_->colour = brush.native_handle()->colour;
    return ok();
}

bool GfxPen::brush_fill(GfxBrush &result) const
{
    if (!native_) {
        return invalid();
    }
    auto data = std::make_unique<GfxBrushData>();
    // result gets fresh data: a copy of the stored brush, or a default brush carrying only the
    // pen's colour.
    if (native_->brush) {
        *data = *native_->brush;
    } else {
        data->colour = native_->colour;
    }
    result.attach_native_handle(std::move(data));
    return ok();
}

PenType GfxPen::fill_type() const
{
    if (!native_) {
        invalid();
        return PenType::SolidColor;
    }
    ok();
    // Brush types map to pen types by their numeric value.
    return native_->brush ? static_cast<PenType>(native_->brush->type) : PenType::SolidColor;
}

bool GfxPen::set_dash_style(DashStyle style)
{
    // Styles 0 to 5 pass. Custom keeps the current pattern; any other style replaces it with its
    // named lengths, and Solid empties it.
    if (!native_ || static_cast<std::int32_t>(style) < 0 || static_cast<std::int32_t>(style) > 5) {
        return invalid();
    }
    native_->dash_style = style;
    if (style != DashStyle::Custom) {
        native_->dash_pattern = dashes_of(style);
    }
    return ok();
}

DashStyle GfxPen::dash_style() const
{
    if (!native_) {
        invalid();
        return DashStyle::Solid;
    }
    ok();
    return native_->dash_style;
}

float GfxPen::dash_offset() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return native_->dash_offset;
}

bool GfxPen::set_dash_offset(float offset)
{
    if (!native_) {
        return invalid();
    }
    native_->dash_offset = offset;
    return ok();
}

std::int32_t GfxPen::dash_count() const
{
    if (!native_) {
        invalid();
        return 0;
    }
    ok();
    return static_cast<std::int32_t>(native_->dash_pattern.size());
}

std::vector<float> GfxPen::dash_array() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return native_->dash_pattern;
}

bool GfxPen::set_dash_array(const std::vector<float> &dashes)
{
    // Every length must be positive; a new pattern always switches the style to Custom.
    if (!native_ || dashes.empty() || std::any_of(dashes.begin(), dashes.end(), [](float d) { return d <= 0; })) {
        return invalid();
    }
    native_->dash_pattern = dashes;
    native_->dash_style = DashStyle::Custom;
    return ok();
}

bool GfxPen::set_compound_array(const std::vector<float> &compound)
{
    // An even count of at least two, ascending and within 0 to 1: {0, 0.3, 0.7, 1} passes, while
    // {0.5, 0.2} fails as unsorted.
    if (!native_ || compound.size() < 2 || compound.size() % 2 != 0 ||
        !std::is_sorted(compound.begin(), compound.end()) || compound.front() < 0 || compound.back() > 1) {
        return invalid();
    }
    native_->compound = compound;
    return ok();
}

std::vector<float> GfxPen::compound_array() const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return native_->compound;
}

} // namespace lorvane::gfx
