/*
 * Declares the pen object, whose state lives in a GfxPenData held through GfxObject. A pen is
 * built from a colour or a brush plus a width, then changed through setters for caps, joins,
 * dashes, compound lines and a transform.
 */
#pragma once
// GfxPen: a colour or brush of a width, with caps, joins, dashes and a transform.
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"

#include <vector>

namespace lorvane::gfx {

struct GfxPenData;
class GfxBrush;

class GfxPen final : public GfxObject<GfxPenData> {
public:
    GfxPen();
    ~GfxPen();

    bool delete_object();
    // Both create overloads default to GfxUnit::World when no unit is given.
    bool create(Argb colour, float width, GfxUnit unit = GfxUnit::World);
    bool create(const GfxBrush &brush, float width, GfxUnit unit = GfxUnit::World);
    // clone fills an existing pen passed by reference instead of returning a new one.
    bool clone(GfxPen &result) const;
    float width() const;
    bool set_width(float width);
    GfxUnit unit() const;
    bool set_unit(GfxUnit unit);
    bool set_line_cap(LineCap start_cap, LineCap end_cap, DashCap dash_cap);
    bool set_line_cap_197819(LineCap start_cap, LineCap end_cap, DashCap dash_cap);
    bool set_start_cap(LineCap cap);
    bool set_end_cap(LineCap cap);
    bool set_dash_cap(DashCap cap);
    LineCap start_cap() const;
    LineCap end_cap() const;
    DashCap dash_cap() const;
    DashCap dash_cap_197819() const;
    bool set_line_join(LineJoin join);
    LineJoin line_join() const;
    bool set_miter_limit(float limit);
    float miter_limit() const;
    // The pen's alignment (GdipSetPenMode).
    bool set_mode(PenAlignment alignment);
    PenAlignment mode() const;

    GfxMatrix transform() const;
    bool set_transform(const GfxMatrix &matrix);
    bool reset_transform();
    // Every transform step defaults to MatrixOrder::Prepend, so a newly added step acts on a point
    // before the current matrix does.
    bool multiply_transform(const GfxMatrix &matrix, MatrixOrder order = MatrixOrder::Prepend);
    bool translate_transform(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
    bool scale_transform(float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
    bool scale_transform_at(float sx, float sy, float x, float y, MatrixOrder order = MatrixOrder::Prepend);
    bool rotate_transform(float angle, MatrixOrder order = MatrixOrder::Prepend);
    bool rotate_transform_at(float angle, float x, float y, MatrixOrder order = MatrixOrder::Prepend);

    Argb colour() const;
    bool set_colour(Argb colour);
    bool set_brush_fill(const GfxBrush &brush);
    // A copy of the pen's brush (a solid brush of its colour when it has none).
    bool brush_fill(GfxBrush &result) const;
    PenType fill_type() const;
    bool set_dash_style(DashStyle style);
    DashStyle dash_style() const;
    float dash_offset() const;
    bool set_dash_offset(float offset);
    // The dash pattern is read back as a count and a copied vector, and is written only as one
    // whole vector.
    std::int32_t dash_count() const;
    std::vector<float> dash_array() const;
    bool set_dash_array(const std::vector<float> &dashes);
    bool set_compound_array(const std::vector<float> &compound);
    std::vector<float> compound_array() const;
};

} // namespace lorvane::gfx
