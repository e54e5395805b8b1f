/*
 * Implements the region object on a GfxRegionData that holds an infinite flag and a QPainterPath.
 * Rectangles and paths are turned into such data and merged in through combine_region, one call
 * for each of the six combine modes. Queries read the data directly, while equality and the scan
 * lists first turn the area into integer pixels through pixel_region. Members that need existing
 * data call invalid() on a region never created; delete_object instead just returns false.
 */
#include "gfx/gfx_region.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_path.h"
#include "gfx/gfx_status.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegion>

#include <cmath>

namespace lorvane::gfx {
namespace {

bool valid_mode(CombineMode mode)
{
    // Accepts the six modes numbered 0 to 5; a cast value such as 6 or -1 is refused before
    // combine_region sees it.
    return static_cast<std::int32_t>(mode) >= 0 && static_cast<std::int32_t>(mode) <= 5;
}

GfxRegionData rect_region(const QRectF &rect)
{
    GfxRegionData r;
    r.infinite = false;
    // normalized() turns a rectangle of negative size, such as (10, 0, -4, 2), into (6, 0, 4, 2),
    // which covers the same area.
    r.path.addRect(rect.normalized());
    return r;
}

constexpr quint32 kDataMagic = 0x4C524731; // "LRG1"

// Pixels the area covers, as a QRegion (a pixel whose top-left corner the area holds).
QRegion pixel_region(const QPainterPath &area)
{
    QRegion region;
    // toPolygon rounds each fill polygon to integer points, so vertices that round alike give the
    // same pixels. For example, rectangles (0, 0)-(10, 10) and (0.2, 0.2)-(10.2, 10.2) yield one
    // QRegion.
    for (const QPolygonF &polygon : area.toFillPolygons()) {
        region = region.united(QRegion(polygon.toPolygon(), Qt::OddEvenFill));
    }
    return region;
}

} // namespace

GfxRegion::GfxRegion() = default;
GfxRegion::~GfxRegion() = default;

bool GfxRegion::delete_object()
{
    // Returns false without calling invalid(), so the last status is left as it was.
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

bool GfxRegion::create()
{
    native_ = std::make_unique<GfxRegionData>();
    return ok();
}

bool GfxRegion::create(const GfxRectF &rect)
{
    native_ = std::make_unique<GfxRegionData>(rect_region(qt_rect(rect)));
    return ok();
}

bool GfxRegion::create(const GfxRect &rect)
{
    return create(gfx_rect(qt_rect(rect)));
}

bool GfxRegion::create(const GfxPath &path)
{
    // A path with no native data leaves this region uncreated rather than keeping its old area.
    if (path.native_handle() == nullptr) {
        native_.reset();
        return invalid();
    }
    native_ = std::make_unique<GfxRegionData>();
    native_->infinite = false;
    native_->path = path.native_handle()->painter_path();
    return ok();
}

bool GfxRegion::create_from_data(std::string_view data)
{
    QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    quint32 magic = 0;
    bool infinite = false;
    QPainterPath path;
    // Fields are read in the order data() writes them; changing either side alone breaks every
    // stored byte string.
    stream >> magic >> infinite >> path;
    // A short or damaged buffer sets the stream status, and foreign bytes fail the magic test;
    // either way the old region is dropped.
    if (stream.status() != QDataStream::Ok || magic != kDataMagic) {
        native_.reset();
        return invalid();
    }
    native_ = std::make_unique<GfxRegionData>();
    native_->infinite = infinite;
    native_->path = path;
    return ok();
}

bool GfxRegion::clone(GfxRegion &result) const
{
    if (!native_) {
        return invalid();
    }
    result.attach_native_handle(std::make_unique<GfxRegionData>(*native_));
    return ok();
}

bool GfxRegion::set_infinite()
{
    if (!native_) {
        return invalid();
    }
    *native_ = GfxRegionData();
    return ok();
}

bool GfxRegion::set_empty()
{
    if (!native_) {
        return invalid();
    }
    native_->infinite = false;
    native_->path = QPainterPath();
    return ok();
}

bool GfxRegion::combine(const GfxRectF &rect, CombineMode mode)
{
    if (!native_ || !valid_mode(mode)) {
        return invalid();
    }
    combine_region(*native_, rect_region(qt_rect(rect)), mode);
    return ok();
}

bool GfxRegion::combine(const GfxRect &rect, CombineMode mode)
{
    return combine(gfx_rect(qt_rect(rect)), mode);
}

bool GfxRegion::combine(const GfxRegion &region, CombineMode mode)
{
    if (!native_ || !region.native_ || !valid_mode(mode)) {
        return invalid();
    }
    const GfxRegionData other = *region.native_; // `region` may be this one
    combine_region(*native_, other, mode);
    return ok();
}

bool GfxRegion::combine(const GfxPath &path, CombineMode mode)
{
    if (!native_ || path.native_handle() == nullptr || !valid_mode(mode)) {
        return invalid();
    }
    GfxRegionData other;
    other.infinite = false;
    other.path = path.native_handle()->painter_path();
    combine_region(*native_, other, mode);
    return ok();
}

bool GfxRegion::translate(float dx, float dy)
{
    if (!native_) {
        return invalid();
    }
    // The path moves even on an infinite region, whereas transform below leaves an infinite
    // region's path untouched.
    native_->path.translate(dx, dy);
    return ok();
}

bool GfxRegion::translate(std::int32_t dx, std::int32_t dy)
{
    return translate(static_cast<float>(dx), static_cast<float>(dy));
}

bool GfxRegion::transform(const GfxMatrix &matrix)
{
    if (!native_) {
        return invalid();
    }
    if (!native_->infinite) {
        native_->path = matrix.map(native_->path);
    }
    return ok();
}

GfxRectF GfxRegion::bounds(const GfxGraphics *) const
{
    if (!native_) {
        invalid();
        return {};
    }
    ok();
    return gfx_rect(native_->area().boundingRect());
}

GfxRect GfxRegion::bounds_i(const GfxGraphics *graphics) const
{
    // toAlignedRect grows the bounds to whole units, so (0.5, 0.5, 1, 1) becomes (0, 0, 2, 2).
    return gfx_rect_i(qt_rect(bounds(graphics)).toAlignedRect());
}

std::uint32_t GfxRegion::data_size() const
{
    // Serializes the whole region just to count its bytes.
    return static_cast<std::uint32_t>(data().size());
}

Bytes GfxRegion::data() const
{
    if (!native_) {
        invalid();
        return {};
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << kDataMagic << native_->infinite << native_->path;
    ok();
    return Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool GfxRegion::is_empty(const GfxGraphics *) const
{
    if (!native_) {
        return invalid() && false;
    }
    ok();
    // An infinite region is never empty; otherwise the simplified path, not the raw one, is
    // tested.
    return !native_->infinite && native_->path.simplified().isEmpty();
}

bool GfxRegion::is_infinite(const GfxGraphics *) const
{
    if (!native_) {
        return invalid() && false;
    }
    ok();
    return native_->infinite;
}

bool GfxRegion::is_equal(const GfxRegion &other, const GfxGraphics *) const
{
    if (!native_ || !other.native_) {
        return invalid() && false;
    }
    ok();
    if (native_->infinite || other.native_->infinite) {
        // When either side is infinite, the two are equal only if both are.
        return native_->infinite == other.native_->infinite;
    }
    // Regions are compared by the pixels they cover, not by path elements, so two paths built
    // differently over the same pixels are equal.
    return pixel_region(native_->path) == pixel_region(other.native_->path);
}

bool GfxRegion::is_visible_point(float x, float y, const GfxGraphics *) const
{
    if (!native_) {
        return invalid() && false;
    }
    ok();
    return native_->infinite || native_->path.contains(QPointF(x, y));
}

bool GfxRegion::is_visible_point(std::int32_t x, std::int32_t y, const GfxGraphics *graphics) const
{
    return is_visible_point(static_cast<float>(x), static_cast<float>(y), graphics);
}

bool GfxRegion::is_visible_rect(const GfxRectF &rect, const GfxGraphics *) const
{
    if (!native_) {
        return invalid() && false;
    }
    ok();
    // True when the rectangle overlaps any part of the area, not only when the area holds it
    // whole.
    return native_->infinite || native_->path.intersects(qt_rect(rect));
}

bool GfxRegion::is_visible_rect(const GfxRect &rect, const GfxGraphics *graphics) const
{
    return is_visible_rect(gfx_rect(qt_rect(rect)), graphics);
}

std::uint32_t GfxRegion::scans_count(const GfxMatrix &matrix) const
{
    return static_cast<std::uint32_t>(scans(matrix).size());
}

std::vector<GfxRectF> GfxRegion::scans(const GfxMatrix &matrix) const
{
    std::vector<GfxRectF> out;
    for (const GfxRect &r : scans_i(matrix)) {
        out.push_back(gfx_rect(qt_rect(r)));
    }
    return out;
}

std::vector<GfxRect> GfxRegion::scans_i(const GfxMatrix &matrix) const
{
    if (!native_) {
        invalid();
        return {};
    }
    std::vector<GfxRect> out;
    // The area is mapped through `matrix` first, then cut into pixel rectangles, one output entry
    // per QRegion rectangle.
    for (const QRect &r : pixel_region(matrix.map(native_->area()))) {
        out.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    ok();
    return out;
}

} // namespace lorvane::gfx
