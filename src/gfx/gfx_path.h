/*
 * Declares a path that keeps its figures as parallel lists of points and GDI+-style type bytes in
 * a GfxPathData reached through the GfxObject base. Shape adders append to that data, and its
 * new_figure flag decides whether the next points open a figure or join the one left open.
 * Flatten, widen, winding_mode_outline and warp rebuild the data from a converted QPainterPath,
 * while bounds and hit tests only read one built from it. Results are reported through ok() and
 * invalid().
 */
#pragma once
// GfxPath: figures of lines, arcs, Béziers and cardinal splines, kept as GDI+ keeps them
// (points with a type byte each).
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"
#include "text/text.h"

#include <vector>

namespace lorvane::gfx {

struct GfxPathData;
class GfxPen;
class GfxFontFamily;
class GfxStringFormat;

// Every adder and geometry method checks native_ before use, directly or through the overload it
// forwards to, so a path that was never created or was deleted makes them report invalid() instead
// of touching data.
class GfxPath final : public GfxObject<GfxPathData> {
public:
    GfxPath();
    ~GfxPath();

    bool delete_object();
    bool create(FillMode fill_mode = FillMode::Alternate);
    bool create(const std::vector<GfxPointF> &points, const std::vector<std::uint8_t> &types,
                FillMode fill_mode = FillMode::Alternate);
    bool create(const std::vector<GfxPoint> &points, const std::vector<std::uint8_t> &types,
                FillMode fill_mode = FillMode::Alternate);
    bool clone(GfxPath &result) const;
    bool reset();
    FillMode fill_mode() const;
    bool set_fill_mode(FillMode mode);
    // Point count; `points` and `types` receive the data.
    std::int32_t path_data(std::vector<GfxPointF> &points, std::vector<std::uint8_t> &types) const;
    std::vector<std::uint8_t> path_types() const;
    std::vector<GfxPointF> path_points() const;
    std::vector<GfxPoint> path_points_i() const;
    std::int32_t point_count() const;
    GfxPointF last_point() const;

    bool start_figure();
    bool close_figure();
    bool close_all_figures();
    bool set_marker();
    bool clear_markers();
    bool reverse();

    // Integer overloads take the same checks as their float forms.
    bool add_line(float x1, float y1, float x2, float y2);
    bool add_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    bool add_lines(const std::vector<GfxPointF> &points);
    bool add_lines(const std::vector<GfxPoint> &points);
    // Width and height must be positive; the arc is turned into Bézier points and appended open.
    // Angles are in degrees, as add_round_rectangle's 90-degree quarter arcs show.
    bool add_arc(float x, float y, float width, float height, float start_angle, float sweep_angle);
    bool add_arc(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float start_angle,
                 float sweep_angle);
    bool add_bezier(GfxPointF p1, GfxPointF p2, GfxPointF p3, GfxPointF p4);
    bool add_bezier(GfxPoint p1, GfxPoint p2, GfxPoint p3, GfxPoint p4);
    // The point count must be 3k+1, a start point and three per segment: 4, 7 or 10 pass, 6 fails.
    bool add_beziers(const std::vector<GfxPointF> &points);
    bool add_beziers(const std::vector<GfxPoint> &points);
    // Cardinal splines (tension 0.5 when omitted, as AddPathCurve); the offset form draws
    // `segments` segments from point `offset`.
    bool add_curve(const std::vector<GfxPointF> &points, float tension = 0.5F);
    bool add_curve(const std::vector<GfxPoint> &points, float tension = 0.5F);
    bool add_curve(const std::vector<GfxPointF> &points, std::int32_t offset, std::int32_t segments, float tension);
    bool add_curve(const std::vector<GfxPoint> &points, std::int32_t offset, std::int32_t segments, float tension);
    bool add_closed_curve(const std::vector<GfxPointF> &points, float tension = 0.5F);
    bool add_closed_curve(const std::vector<GfxPoint> &points, float tension = 0.5F);
    // Each rectangle is a closed four-point figure; rectangles with zero or negative width or
    // height are skipped without failing, but an empty list fails.
    bool add_rectangle(const GfxRectF &rect);
    bool add_rectangle(const GfxRect &rect);
    bool add_rectangles(const std::vector<GfxRectF> &rects);
    bool add_rectangles(const std::vector<GfxRect> &rects);
    // Rounded rectangle whose corner ellipse is `percent` (1-100) of the width and height.
    bool add_round_rectangle(float x, float y, float width, float height, std::int32_t percent);
    // No size check: the rectangle goes to arc_beziers as given and becomes one closed figure.
    bool add_ellipse(float x, float y, float width, float height);
    bool add_ellipse(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    bool add_pie(float x, float y, float width, float height, float start_angle, float sweep_angle);
    bool add_pie(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float start_angle,
                 float sweep_angle);
    bool add_polygon(const std::vector<GfxPointF> &points);
    bool add_polygon(const std::vector<GfxPoint> &points);
    // With connect set and the current figure still open, the first point of other becomes a line
    // point so other continues that figure; otherwise its figures are copied as they are.
    bool add_path(const GfxPath &other, bool connect);
    // Glyph outlines of `text` (GBK, or UTF-16LE bytes) at `em_size` world units.
    bool add_string(std::string_view gbk, const GfxFontFamily &family, std::int32_t style, float em_size,
                    const GfxRectF &layout, const GfxStringFormat *format = nullptr);
    bool add_string_utf16(std::string_view utf16, const GfxFontFamily &family, std::int32_t style, float em_size,
                          const GfxRectF &layout, const GfxStringFormat *format = nullptr);
    bool add_string(std::string_view gbk, const GfxFontFamily &family, std::int32_t style, float em_size,
                    const GfxRect &layout, const GfxStringFormat *format = nullptr);
    bool add_string_utf16(std::string_view utf16, const GfxFontFamily &family, std::int32_t style, float em_size,
                          const GfxRect &layout, const GfxStringFormat *format = nullptr);

    bool transform(const GfxMatrix &matrix);
    // Bounds after the optional matrix, grown by half the pen's stored width on every side; the
    // integer form rounds outwards.
    GfxRectF world_bounds(const GfxMatrix *matrix = nullptr, const GfxPen *pen = nullptr) const;
    GfxRect world_bounds_i(const GfxMatrix *matrix = nullptr, const GfxPen *pen = nullptr) const;
    // Replaces every curve with line points, applying the matrix; flatness must be positive or the
    // call fails.
    bool flatten(const GfxMatrix *matrix = nullptr, float flatness = 0.25F);
    // Replaces the path with the area the pen's stroke covers, mapped by the matrix afterwards;
    // the fill mode is kept.
    bool widen(const GfxPen &pen, const GfxMatrix *matrix = nullptr, float flatness = 0.25F);
    // Replaces the path with the outline of its winding-rule fill and sets the fill mode to
    // Winding.
    bool winding_mode_outline(const GfxMatrix *matrix = nullptr, float flatness = 0.25F);
    // Maps the bounds of `source` onto the quadrilateral (4 points) or parallelogram (3 points).
    bool warp(const std::vector<GfxPointF> &destination, const GfxRectF &source, const GfxMatrix *matrix = nullptr);
    // Hit tests against the filled path, or against the area the pen's stroke covers; false on
    // failure.
    bool is_visible_point(float x, float y) const;
    bool is_visible_point(std::int32_t x, std::int32_t y) const;
    bool is_outline_visible_point(float x, float y, const GfxPen &pen) const;
    bool is_outline_visible_point(std::int32_t x, std::int32_t y, const GfxPen &pen) const;

private:
    // Shared by the add_string forms once they have decoded their bytes into a QString.
    bool add_text(const QString &text, const GfxFontFamily &family, std::int32_t style, float em_size,
                  const GfxRectF &layout, const GfxStringFormat *format);
};

} // namespace lorvane::gfx
