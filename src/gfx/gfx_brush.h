/*
 * Declares the brush wrappers over GfxBrushData: a GfxBrush base with delete, clone and type
 * query, a solid-colour brush, and a gradient base whose blend, gamma, wrap and matrix operations
 * the linear and path gradient brushes share. Mutators and creators return bool, while value
 * getters such as colour() or transform() return the value itself. The float and integer overloads
 * of each create, rect and centre-point call take the same geometry in the two coordinate types.
 */
#pragma once
// The three brushes: a solid colour, a linear gradient and a path gradient.
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"

#include <vector>

namespace lorvane::gfx {

struct GfxBrushData;
class GfxPath;

// Base of every brush wrapper, holding its GfxBrushData through GfxObject; brush_type tells which
// of the derived kinds the held data is.
class GfxBrush : public GfxObject<GfxBrushData> {
public:
    GfxBrush();
    virtual ~GfxBrush();

    bool delete_object();
    // A copy of the brush, attached to `result` (any brush wrapper).
    bool clone(GfxBrush &result) const;
    BrushType brush_type() const;
};

class GfxSolidBrush final : public GfxBrush {
public:
    bool create(Argb colour);
    Argb colour() const;
    bool set_colour(Argb colour);
};

// Matrix operations of the gradient brushes; the about-point forms are three calls of the
// brush's own translate, scale or rotate (the last call's status is kept).
class GfxGradientBrush : public GfxBrush {
public:
    bool set_gamma_correction(bool use_gamma);
    bool gamma_correction() const;
    std::int32_t blend_count() const;
    // Factors and positions travel as two parallel vectors, one factor per position; blend reads
    // them back into the same pair.
    bool set_blend(const std::vector<float> &factors, const std::vector<float> &positions);
    bool blend(std::vector<float> &factors, std::vector<float> &positions) const;
    std::int32_t preset_blend_count() const;
    // Colours and positions pair up index by index, as factors and positions do in set_blend.
    bool set_preset_blend(const std::vector<Argb> &colours, const std::vector<float> &positions);
    bool preset_blend(std::vector<Argb> &colours, std::vector<float> &positions) const;
    // A bell-shaped (sigma) or triangular (linear) fall-off peaking at `focus` with `scale`.
    bool set_sigma_blend(float focus, float scale = 1.0F);
    bool set_linear_blend(float focus, float scale = 1.0F);
    WrapMode wrap_mode() const;
    bool set_wrap_mode(WrapMode wrap);

    GfxMatrix transform() const;
    bool set_transform(const GfxMatrix &matrix);
    bool reset_transform();
    // Every matrix operation defaults to MatrixOrder::Prepend; pass the other order to apply the
    // new matrix on the opposite side of the existing transform.
    bool multiply_transform(const GfxMatrix &matrix, MatrixOrder order = MatrixOrder::Prepend);
    bool translate_transform(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
    bool scale_transform(float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
    bool scale_transform_at(float sx, float sy, float x, float y, MatrixOrder order = MatrixOrder::Prepend);
    bool rotate_transform(float angle, MatrixOrder order = MatrixOrder::Prepend);
    bool rotate_transform_at(float angle, float x, float y, MatrixOrder order = MatrixOrder::Prepend);

protected:
    bool is(BrushType type) const;
};

class GfxLinearGradientBrush final : public GfxGradientBrush {
public:
    // Gradient along the line from start to end, tiled beyond it by default; the GfxPoint overload
    // takes the same points in integers.
    bool create(GfxPointF start, GfxPointF end, Argb colour1, Argb colour2, WrapMode wrap = WrapMode::Tile);
    bool create(GfxPoint start, GfxPoint end, Argb colour1, Argb colour2, WrapMode wrap = WrapMode::Tile);
    // Gradient spanning rect, its direction chosen by mode.
    bool create(const GfxRectF &rect, Argb colour1, Argb colour2, LinearGradientMode mode,
                WrapMode wrap = WrapMode::Tile);
    bool create(const GfxRect &rect, Argb colour1, Argb colour2, LinearGradientMode mode,
                WrapMode wrap = WrapMode::Tile);
    // Direction given as an angle instead of a mode; angle_scalable defaults to false.
    bool create_with_angle(const GfxRectF &rect, Argb colour1, Argb colour2, float angle, bool angle_scalable = false,
                           WrapMode wrap = WrapMode::Tile);
    bool create_with_angle(const GfxRect &rect, Argb colour1, Argb colour2, float angle, bool angle_scalable = false,
                           WrapMode wrap = WrapMode::Tile);
    bool line_colours(Argb &colour1, Argb &colour2) const;
    bool set_line_colours(Argb colour1, Argb colour2);
    GfxRectF line_rect() const;
    GfxRect line_rect_i() const;

private:
    // Private creation step in Qt's point and rectangle types, taking both endpoints and the
    // rectangle together with the colours and wrap.
    bool create_between(const QPointF &start, const QPointF &end, const QRectF &rect, Argb colour1, Argb colour2,
                        WrapMode wrap);
};

class GfxPathGradientBrush final : public GfxGradientBrush {
public:
    // Path gradients default to WrapMode::Clamp, unlike the linear brush's Tile; the points give
    // the outline.
    bool create(const std::vector<GfxPointF> &points, WrapMode wrap = WrapMode::Clamp);
    bool create(const std::vector<GfxPoint> &points, WrapMode wrap = WrapMode::Clamp);
    bool create(const GfxPath &path);
    Argb centre_colour() const;
    bool set_centre_colour(Argb colour);
    std::int32_t point_count() const;
    std::int32_t surround_colour_count() const;
    // Reads up to `count` colours; `count` becomes the number read.
    bool surround_colours(std::vector<Argb> &colours, std::int32_t &count) const;
    // count is taken by reference, as in surround_colours, so the call can report back how many
    // colours it took.
    bool set_surround_colours(const std::vector<Argb> &colours, std::int32_t &count);
    bool path(GfxPath &result) const;
    bool set_path(const GfxPath &path);
    GfxPointF centre_point() const;
    GfxPoint centre_point_i() const;
    bool set_centre_point(GfxPointF point);
    bool set_centre_point(GfxPoint point);
    GfxRectF rect() const;
    GfxRect rect_i() const;
    bool focus_scales(float &x, float &y) const;
    bool set_focus_scales(float x, float y);

private:
    // Private creation step from Qt float points, with the wrap mode the public point overloads
    // take.
    bool create_from(const std::vector<QPointF> &points, WrapMode wrap);
};

} // namespace lorvane::gfx
