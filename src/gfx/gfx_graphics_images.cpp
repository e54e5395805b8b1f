// GfxGraphics images: a picture, or a part of it, drawn at a point, into a rectangle or onto a
// parallelogram.
#include "gfx/gfx_graphics.h"

#include "gfx/gfx_image.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"

#include <optional>

namespace lorvane::gfx {

// Each image draw in this file ends here. It checks usability, the image data and a valid source
// with positive width and height, then draws `source` at its pixel size at the origin of
// `placement`, combined with the current world transform.
bool GfxGraphics::draw_mapped(const GfxImage &image, const QRectF &source, const QTransform &placement)
{
    if (!usable() || image.native_handle() == nullptr || !valid_rect(source) || source.width() <= 0 ||
        source.height() <= 0) {
        return invalid();
    }
    const QImage &picture = image.native_handle()->image;
    // Drawing an image onto itself reads a copy.
    const QImage copy = &picture == native_->target ? picture.copy() : QImage();
    QPainter &painter = native_->painter;
    // save and restore keep the placement from carrying over into later calls; setTransform with
    // combine set to true puts it on top of the world transform.
    painter.save();
    painter.setTransform(placement, true);
    painter.drawImage(QPointF(0, 0), copy.isNull() ? picture : copy, source);
    painter.restore();
    return ok();
}

namespace {

// Places a source rectangle (its top-left at the origin) onto a destination rectangle.
QTransform rect_to_rect(const QRectF &source, const QRectF &destination)
{
    // For example, a 100 by 50 source into (10, 20, 200, 100) scales by 2 both ways, so source
    // pixel (100, 50) lands on (210, 120). It divides by the source size.
    QTransform m;
    m.translate(destination.x(), destination.y());
    m.scale(destination.width() / source.width(), destination.height() / source.height());
    return m;
}

// Places it onto the parallelogram of upper-left, upper-right and lower-left points.
QTransform rect_to_points(const QRectF &source, const std::vector<QPointF> &p)
{
    // Steps along the source's width and height become the edges p1 - p0 and p2 - p0, so source
    // (w, 0) maps to p1 and (0, h) maps to p2. For example, a 10 by 10 source with p0 (0, 0), p1
    // (20, 0) and p2 (0, 10) doubles only the width. It needs three points.
    return QTransform((p[1].x() - p[0].x()) / source.width(), (p[1].y() - p[0].y()) / source.width(),
                      (p[2].x() - p[0].x()) / source.height(), (p[2].y() - p[0].y()) / source.height(), p[0].x(),
                      p[0].y());
}

// A source rectangle in `unit` as image pixels.
std::optional<QRectF> source_pixels(const GfxImage &image, const QRectF &source, GfxUnit unit)
{
    if (image.native_handle() == nullptr) {
        return std::nullopt;
    }
    const QImage &picture = image.native_handle()->image;
    // dotsPerMeter times 0.0254 gives dots per inch, so 3780 becomes about 96. unit_pixels turns
    // `unit` at that resolution into a pixel factor for each axis, and a non-positive factor
    // rejects the source.
    const double sx = unit_pixels(unit, picture.dotsPerMeterX() * 0.0254);
    const double sy = unit_pixels(unit, picture.dotsPerMeterY() * 0.0254);
    if (sx <= 0 || sy <= 0) {
        return std::nullopt;
    }
    return QRectF(source.x() * sx, source.y() * sy, source.width() * sx, source.height() * sy);
}

} // namespace

bool GfxGraphics::draw_image(const GfxImage &image, float x, float y)
{
    // The image data is checked here because its rectangle is read before draw_mapped runs its own
    // checks.
    if (image.native_handle() == nullptr) {
        return invalid();
    }
    const QRectF all(image.native_handle()->image.rect());
    return draw_mapped(image, all, QTransform::fromTranslate(x, y));
}

bool GfxGraphics::draw_image(const GfxImage &image, std::int32_t x, std::int32_t y)
{
    return draw_image(image, static_cast<float>(x), static_cast<float>(y));
}

// The whole image rectangle is stretched onto (x, y, width, height).
bool GfxGraphics::draw_image(const GfxImage &image, float x, float y, float width, float height)
{
    if (image.native_handle() == nullptr) {
        return invalid();
    }
    const QRectF all(image.native_handle()->image.rect());
    return draw_mapped(image, all, rect_to_rect(all, qt_rect_f(x, y, width, height)));
}

bool GfxGraphics::draw_image(const GfxImage &image, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height)
{
    return draw_image(image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                      static_cast<float>(height));
}

bool GfxGraphics::draw_image_whole(const GfxImage &image, const GfxRectF &destination, GfxUnit unit)
{
    if (image.native_handle() == nullptr) {
        return invalid();
    }
    // The source is the image's dimension() read as a size in `unit`; draw_image_rect_rect
    // converts it to pixels.
    const GfxSizeF size = image.dimension();
    return draw_image_rect_rect(image, destination, GfxRectF{0, 0, size.width, size.height}, unit);
}

bool GfxGraphics::draw_image_points(const GfxImage &image, const std::vector<GfxPointF> &points)
{
    // Exactly three points are needed: upper-left, upper-right and lower-left.
    if (image.native_handle() == nullptr || points.size() != 3) {
        return invalid();
    }
    const QRectF all(image.native_handle()->image.rect());
    return draw_mapped(image, all, rect_to_points(all, qt_points(points)));
}

bool GfxGraphics::draw_image_points(const GfxImage &image, const std::vector<GfxPoint> &points)
{
    // The point count is checked by the float overload.
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return draw_image_points(image, f);
}

bool GfxGraphics::draw_image_point_rect(const GfxImage &image, float x, float y, const GfxRectF &source, GfxUnit unit)
{
    const auto pixels = source_pixels(image, qt_rect(source), unit);
    if (!pixels) {
        return invalid();
    }
    // A pure translation, so the part keeps its pixel size.
    return draw_mapped(image, *pixels, QTransform::fromTranslate(x, y));
}

bool GfxGraphics::draw_image_point_rect(const GfxImage &image, std::int32_t x, std::int32_t y, const GfxRect &source,
                                        GfxUnit unit)
{
    return draw_image_point_rect(image, static_cast<float>(x), static_cast<float>(y), gfx_rect(qt_rect(source)), unit);
}

bool GfxGraphics::draw_image_rect_rect(const GfxImage &image, const GfxRectF &destination, const GfxRectF &source,
                                       GfxUnit unit)
{
    const auto pixels = source_pixels(image, qt_rect(source), unit);
    // A positive pixel size is checked here before rect_to_rect divides by it.
    if (!pixels || pixels->width() <= 0 || pixels->height() <= 0) {
        return invalid();
    }
    return draw_mapped(image, *pixels, rect_to_rect(*pixels, qt_rect(destination)));
}

bool GfxGraphics::draw_image_rect_rect(const GfxImage &image, const GfxRect &destination, const GfxRect &source,
                                       GfxUnit unit)
{
    return draw_image_rect_rect(image, gfx_rect(qt_rect(destination)), gfx_rect(qt_rect(source)), unit);
}

bool GfxGraphics::draw_image_points_rect(const GfxImage &image, const std::vector<GfxPointF> &points,
                                         const GfxRectF &source, GfxUnit unit)
{
    const auto pixels = source_pixels(image, qt_rect(source), unit);
    // The same checks as draw_image_rect_rect plus the three-point rule, made before
    // rect_to_points divides by the source size.
    if (!pixels || points.size() != 3 || pixels->width() <= 0 || pixels->height() <= 0) {
        return invalid();
    }
    return draw_mapped(image, *pixels, rect_to_points(*pixels, qt_points(points)));
}

bool GfxGraphics::draw_image_points_rect(const GfxImage &image, const std::vector<GfxPoint> &points,
                                         const GfxRect &source, GfxUnit unit)
{
    std::vector<GfxPointF> f;
    for (const GfxPoint &p : points) {
        f.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return draw_image_points_rect(image, f, gfx_rect(qt_rect(source)), unit);
}

} // namespace lorvane::gfx
