/*
 * Declares a drawing surface whose state lives in a GfxGraphicsData held through the GfxObject
 * base and painted through that data's QPainter; it starts empty and gets its state from one of
 * the create overloads, on a GfxImage or on a caller's QImage. Calls first check that the graphics
 * is still usable, then report their outcome through ok() or invalid() and return a success flag
 * or a value. The public calls lead into private helpers: stroke and fill take a QPainterPath, the
 * text helpers take a QString, image calls go to draw_mapped with a placement transform, clip
 * calls go to set_clip_device with a device-pixel area, and saves and containers go to
 * begin_state. The integer overloads of the clip, visibility and image calls convert to float and
 * forward.
 */
#pragma once
// GfxGraphics: a drawing surface on an image (QPainter underneath) with GDI+'s world and page
// transforms, quality modes, clipping, saved states and containers, shapes, text and images.
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"
#include "text/text.h"

#include <memory>
#include <vector>

// Forward declarations are enough because these Qt types appear only as references in private
// helper signatures.
class QImage;
class QPainterPath;
class QRectF;
class QString;

namespace lorvane::gfx {

// Native state; the code here uses its painter, target picture, link to the source image, stored
// modes, rendering origin, text contrast, and the device-pixel clip with its clipped flag.
struct GfxGraphicsData;
class GfxBrush;
class GfxFont;
class GfxImage;
class GfxPath;
class GfxPen;
class GfxRegion;
class GfxStringFormat;

// Names the spaces transform_points converts between; the explicit 0, 1 and 2 fix their numeric
// values.
enum class CoordinateSpace : std::int32_t { World = 0, Page = 1, Device = 2 };

// The GfxObject base supplies native_, which stays empty until a create call succeeds and becomes
// empty again after delete_object.
class GfxGraphics final : public GfxObject<GfxGraphicsData> {
public:
    // Starts with no native state, so usable() is false until a create call succeeds.
    GfxGraphics();
    ~GfxGraphics();

    // Destroys the native state, or returns false without recording a status when there is none.
    bool delete_object();
    // Draws nothing extra; it only checks whether the graphics is usable.
    bool flush();
    // On an image (it must outlive the graphics; disposing of it first ends the painting).
    // Indexed images cannot be painted on (OutOfMemory, as in GDI+); an image with a graphics
    // already open or its bits locked gives ObjectBusy.
    bool create(GfxImage &image);
    // On a caller's picture, such as a window's back buffer (it must outlive the graphics).
    bool create(QImage &target);

    // Reads back the origin last stored by set_rendering_origin, not one taken from the painter.
    bool rendering_origin(std::int32_t &x, std::int32_t &y) const;
    bool set_rendering_origin(std::int32_t x, std::int32_t y);
    // Each mode setter below range-checks its value and has the stored painter state reapplied;
    // each getter returns 0 of its type when the graphics is unusable.
    CompositingMode compositing_mode() const;
    bool set_compositing_mode(CompositingMode mode);
    CompositingQuality compositing_quality() const;
    bool set_compositing_quality(CompositingQuality quality);
    TextRenderingHint text_rendering_hint() const;
    bool set_text_rendering_hint(TextRenderingHint hint);
    // Text contrast accepts 0 to 12 and is only stored, never pushed into the painter.
    std::uint32_t text_contrast() const;
    bool set_text_contrast(std::uint32_t contrast);
    InterpolationMode interpolation_mode() const;
    bool set_interpolation_mode(InterpolationMode mode);
    SmoothingMode smoothing_mode() const;
    bool set_smoothing_mode(SmoothingMode mode);
    PixelOffsetMode pixel_offset_mode() const;
    bool set_pixel_offset_mode(PixelOffsetMode mode);

    GfxMatrix world_transform() const;
    bool set_world_transform(const GfxMatrix &matrix);
    bool reset_world_transform();
    // The world-transform calls that combine with the current matrix default to
    // MatrixOrder::Prepend.
    bool multiply_world_transform(const GfxMatrix &matrix, MatrixOrder order = MatrixOrder::Prepend);
    bool translate_world_transform(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
    bool scale_world_transform(float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
    bool scale_world_transform_at(float sx, float sy, float x, float y, MatrixOrder order = MatrixOrder::Prepend);
    bool rotate_world_transform(float angle, MatrixOrder order = MatrixOrder::Prepend);
    bool rotate_world_transform_at(float angle, float x, float y, MatrixOrder order = MatrixOrder::Prepend);
    GfxUnit page_unit() const;
    bool set_page_unit(GfxUnit unit);
    float page_scale() const;
    bool set_page_scale(float scale);
    float dpi_x() const;
    float dpi_y() const;
    // Converts `points` in place from the `source` space to the `destination` space; the method is
    // const because only the caller's vector changes.
    bool transform_points(CoordinateSpace destination, CoordinateSpace source, std::vector<GfxPointF> &points) const;
    bool transform_points(CoordinateSpace destination, CoordinateSpace source, std::vector<GfxPoint> &points) const;
    bool nearest_colour(Argb &colour) const;

    // Most shape calls come as float and integer pairs with the same parameters; draw_path takes a
    // GfxPath instead.
    bool draw_line(const GfxPen &pen, float x1, float y1, float x2, float y2);
    bool draw_line(const GfxPen &pen, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    bool draw_lines(const GfxPen &pen, const std::vector<GfxPointF> &points);
    bool draw_lines(const GfxPen &pen, const std::vector<GfxPoint> &points);
    bool draw_arc(const GfxPen &pen, float x, float y, float width, float height, float start_angle, float sweep_angle);
    bool draw_arc(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  float start_angle, float sweep_angle);
    bool draw_bezier(const GfxPen &pen, GfxPointF p1, GfxPointF p2, GfxPointF p3, GfxPointF p4);
    bool draw_bezier(const GfxPen &pen, GfxPoint p1, GfxPoint p2, GfxPoint p3, GfxPoint p4);
    bool draw_beziers(const GfxPen &pen, const std::vector<GfxPointF> &points);
    bool draw_beziers(const GfxPen &pen, const std::vector<GfxPoint> &points);
    bool draw_rectangle(const GfxPen &pen, float x, float y, float width, float height);
    bool draw_rectangle(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    bool draw_rectangles(const GfxPen &pen, const std::vector<GfxRectF> &rects);
    bool draw_rectangles(const GfxPen &pen, const std::vector<GfxRect> &rects);
    bool draw_ellipse(const GfxPen &pen, float x, float y, float width, float height);
    bool draw_ellipse(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    bool draw_pie(const GfxPen &pen, float x, float y, float width, float height, float start_angle, float sweep_angle);
    bool draw_pie(const GfxPen &pen, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  float start_angle, float sweep_angle);
    bool draw_polygon(const GfxPen &pen, const std::vector<GfxPointF> &points);
    bool draw_polygon(const GfxPen &pen, const std::vector<GfxPoint> &points);
    bool draw_path(const GfxPen &pen, const GfxPath &path);
    // Cardinal splines; tension 0.5 when omitted (DrawCurve), given (DrawCurve2), or
    // `segments` segments from point `offset` (DrawCurve3).
    bool draw_curve(const GfxPen &pen, const std::vector<GfxPointF> &points, float tension = 0.5F);
    bool draw_curve(const GfxPen &pen, const std::vector<GfxPoint> &points, float tension = 0.5F);
    bool draw_curve(const GfxPen &pen, const std::vector<GfxPointF> &points, std::int32_t offset, std::int32_t segments,
                    float tension);
    bool draw_curve(const GfxPen &pen, const std::vector<GfxPoint> &points, std::int32_t offset, std::int32_t segments,
                    float tension);
    bool draw_closed_curve(const GfxPen &pen, const std::vector<GfxPointF> &points, float tension = 0.5F);
    bool draw_closed_curve(const GfxPen &pen, const std::vector<GfxPoint> &points, float tension = 0.5F);

    bool clear(Argb colour);
    bool fill_rectangle(const GfxBrush &brush, float x, float y, float width, float height);
    bool fill_rectangle(const GfxBrush &brush, const GfxRectF &rect);
    bool fill_rectangle(const GfxBrush &brush, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    bool fill_rectangles(const GfxBrush &brush, const std::vector<GfxRectF> &rects);
    bool fill_rectangles(const GfxBrush &brush, const std::vector<GfxRect> &rects);
    // Polygon fills here and closed-curve fills below default to FillMode::Alternate, and closed
    // curves also default to tension 0.5.
    bool fill_polygon(const GfxBrush &brush, const std::vector<GfxPointF> &points, FillMode mode = FillMode::Alternate);
    bool fill_polygon(const GfxBrush &brush, const std::vector<GfxPoint> &points, FillMode mode = FillMode::Alternate);
    bool fill_ellipse(const GfxBrush &brush, float x, float y, float width, float height);
    bool fill_ellipse(const GfxBrush &brush, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    bool fill_pie(const GfxBrush &brush, float x, float y, float width, float height, float start_angle,
                  float sweep_angle);
    bool fill_pie(const GfxBrush &brush, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  float start_angle, float sweep_angle);
    bool fill_path(const GfxBrush &brush, const GfxPath &path);
    bool fill_closed_curve(const GfxBrush &brush, const std::vector<GfxPointF> &points, float tension = 0.5F,
                           FillMode mode = FillMode::Alternate);
    bool fill_closed_curve(const GfxBrush &brush, const std::vector<GfxPoint> &points, float tension = 0.5F,
                           FillMode mode = FillMode::Alternate);
    bool fill_region(const GfxBrush &brush, const GfxRegion &region);

    // Text (GBK, or UTF-16LE bytes) laid out in `layout` (a side of 0: unbounded that way).
    bool draw_string(std::string_view gbk, const GfxFont &font, const GfxRectF &layout, const GfxStringFormat *format,
                     const GfxBrush &brush);
    // The UTF-16LE counterpart of draw_string, taking the same font, layout, optional format
    // pointer and brush.
    bool draw_string_utf16(std::string_view utf16, const GfxFont &font, const GfxRectF &layout,
                           const GfxStringFormat *format, const GfxBrush &brush);
    // Writes the laid-out box to `bounding_box`; the two counts are optional out-pointers that
    // default to null.
    bool measure_string(std::string_view gbk, const GfxFont &font, const GfxRectF &layout,
                        const GfxStringFormat *format, GfxRectF &bounding_box,
                        std::int32_t *codepoints_fitted = nullptr, std::int32_t *lines_filled = nullptr) const;
    bool measure_string_utf16(std::string_view utf16, const GfxFont &font, const GfxRectF &layout,
                              const GfxStringFormat *format, GfxRectF &bounding_box,
                              std::int32_t *codepoints_fitted = nullptr, std::int32_t *lines_filled = nullptr) const;
    // One region per measurable range of `format`; false when `count` is below 1.
    bool measure_character_ranges(std::string_view gbk, const GfxFont &font, const GfxRectF &layout,
                                  const GfxStringFormat &format, std::int32_t count,
                                  std::vector<std::unique_ptr<GfxRegion>> &regions) const;
    // The UTF-16LE counterpart; `format` is required and passed by reference because its
    // measurable ranges decide how many regions come back.
    bool measure_character_ranges_utf16(std::string_view utf16, const GfxFont &font, const GfxRectF &layout,
                                        const GfxStringFormat &format, std::int32_t count,
                                        std::vector<std::unique_ptr<GfxRegion>> &regions) const;

    // At the image's pixel size.
    bool draw_image(const GfxImage &image, float x, float y);
    bool draw_image(const GfxImage &image, std::int32_t x, std::int32_t y);
    // Stretches the whole image into the rectangle at (x, y) with the given width and height.
    bool draw_image(const GfxImage &image, float x, float y, float width, float height);
    bool draw_image(const GfxImage &image, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // The whole image into `destination` (source (0, 0, width, height) in `unit`).
    bool draw_image_whole(const GfxImage &image, const GfxRectF &destination, GfxUnit unit = GfxUnit::Pixel);
    // Onto the parallelogram of three points (upper-left, upper-right, lower-left).
    bool draw_image_points(const GfxImage &image, const std::vector<GfxPointF> &points);
    bool draw_image_points(const GfxImage &image, const std::vector<GfxPoint> &points);
    // Draws the part `source`, given in `unit` and converted to image pixels by the image's
    // resolution, at its pixel size with its top-left at (x, y).
    bool draw_image_point_rect(const GfxImage &image, float x, float y, const GfxRectF &source,
                               GfxUnit unit = GfxUnit::Pixel);
    bool draw_image_point_rect(const GfxImage &image, std::int32_t x, std::int32_t y, const GfxRect &source,
                               GfxUnit unit = GfxUnit::Pixel);
    // Scales the part `source`, converted to pixels the same way, to fill `destination`.
    bool draw_image_rect_rect(const GfxImage &image, const GfxRectF &destination, const GfxRectF &source,
                              GfxUnit unit = GfxUnit::Pixel);
    bool draw_image_rect_rect(const GfxImage &image, const GfxRect &destination, const GfxRect &source,
                              GfxUnit unit = GfxUnit::Pixel);
    // Maps the converted `source` onto the parallelogram of three points; any other point count
    // fails.
    bool draw_image_points_rect(const GfxImage &image, const std::vector<GfxPointF> &points, const GfxRectF &source,
                                GfxUnit unit = GfxUnit::Pixel);
    bool draw_image_points_rect(const GfxImage &image, const std::vector<GfxPoint> &points, const GfxRect &source,
                                GfxUnit unit = GfxUnit::Pixel);

    // The clip setters map their shape through the current world transform into device pixels and
    // combine it with the present clip by `mode`, Replace by default; the overload taking another
    // graphics copies that graphics' device-pixel clip unchanged.
    bool set_clip(const GfxGraphics &other, CombineMode mode = CombineMode::Replace);
    bool set_clip(const GfxPath &path, CombineMode mode = CombineMode::Replace);
    bool set_clip(const GfxRectF &rect, CombineMode mode = CombineMode::Replace);
    bool set_clip(const GfxRect &rect, CombineMode mode = CombineMode::Replace);
    bool set_clip(const GfxRegion &region, CombineMode mode = CombineMode::Replace);
    // Returns to no clip at all, an infinite region.
    bool reset_clip();
    // Moves the clip by world-space offsets; with no clip it succeeds and does nothing.
    bool translate_clip(float dx, float dy);
    bool translate_clip(std::int32_t dx, std::int32_t dy);
    // The clip in world coordinates, attached to `result`.
    bool clip(GfxRegion &result) const;
    // The clip's bounding box in world coordinates; the `_i` forms widen it to the smallest
    // enclosing integer rectangle.
    GfxRectF clip_bounds() const;
    GfxRect clip_bounds_i() const;
    // Like clip_bounds, but the area is first limited to the target picture's rectangle.
    GfxRectF visible_clip_bounds() const;
    GfxRect visible_clip_bounds_i() const;
    // True only for a clip whose device bounding box is empty; having no clip never counts as
    // empty.
    bool is_clip_empty() const;
    bool is_visible_clip_empty() const;
    // Visible means inside both the target picture and the clip after mapping through the world
    // transform; a rectangle only needs to overlap them.
    bool is_visible(float x, float y) const;
    bool is_visible(std::int32_t x, std::int32_t y) const;
    bool is_visible(const GfxRectF &rect) const;
    bool is_visible(const GfxRect &rect) const;

    // Saved states and containers share one numbering; restoring or ending one also drops
    // every state saved after it.
    std::uint32_t save();
    bool restore(std::uint32_t state);
    std::uint32_t begin_container(const GfxRectF &destination, const GfxRectF &source, GfxUnit unit);
    std::uint32_t begin_container(const GfxRect &destination, const GfxRect &source, GfxUnit unit);
    std::uint32_t begin_container();
    bool end_container(std::uint32_t state);
    // Comments only mean something in metafiles; accepted and dropped.
    bool comment(std::string_view data);

private:
    // Holds a graphics whose image is still there (disposing of the image ends the painting;
    // later calls then fail with InvalidParameter).
    bool usable() const;
    bool stroke(const GfxPen &pen, const QPainterPath &path);
    bool fill(const GfxBrush &brush, const QPainterPath &path);
    bool draw_text(const QString &text, const GfxFont &font, const GfxRectF &layout, const GfxStringFormat *format,
                   const GfxBrush &brush);
    bool measure_text(const QString &text, const GfxFont &font, const GfxRectF &layout, const GfxStringFormat *format,
                      GfxRectF &bounding_box, std::int32_t *codepoints_fitted, std::int32_t *lines_filled) const;
    bool measure_ranges(const QString &text, const GfxFont &font, const GfxRectF &layout, const GfxStringFormat &format,
                        std::int32_t count, std::vector<std::unique_ptr<GfxRegion>> &regions) const;
    // Draws `source`, given in image pixels, at its pixel size at the origin of `placement`, which
    // is applied on top of the world transform.
    bool draw_mapped(const GfxImage &image, const QRectF &source, const QTransform &placement);
    // Combines a device-pixel area, or an infinite area when the pointer is null, with the current
    // clip by `mode`.
    bool set_clip_device(const QPainterPath *device_area, CombineMode mode);
    // A single entry point for saved states and containers, matching their shared numbering; `id`
    // is an out value.
    bool begin_state(bool container, std::uint32_t &id);
};

} // namespace lorvane::gfx
