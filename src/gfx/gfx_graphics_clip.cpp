// GfxGraphics clipping: the clip kept in device pixels, set from rectangles, paths, regions or
// another graphics, and read back in world coordinates; visibility tests against it.
#include "gfx/gfx_graphics.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_path.h"
#include "gfx/gfx_region.h"
#include "gfx/gfx_status.h"

namespace lorvane::gfx {

// Works on two regions: the current clip, which is infinite when there is no clip, and the new
// area, which is infinite when null. combine_region folds the second into the first by `mode`, and
// the mode must be 0 to 5. For example, Replace with null leaves an infinite result, so clipping
// is switched off.
bool GfxGraphics::set_clip_device(const QPainterPath *device_area, CombineMode mode)
{
    if (!usable() || !in_range(mode, 0, 5)) {
        return invalid();
    }
    GfxRegionData current;
    current.infinite = !native_->clipped;
    current.path = native_->clip_device;
    GfxRegionData other;
    other.infinite = device_area == nullptr;
    if (device_area != nullptr) {
        other.path = *device_area;
    }
    combine_region(current, other, mode);
    QPainter &painter = native_->painter;
    native_->clipped = !current.infinite;
    // An infinite result keeps an empty path, so the `clipped` flag alone tells whether a clip
    // exists.
    native_->clip_device = current.infinite ? QPainterPath() : current.path;
    if (native_->clipped) {
        // The stored path is in device pixels, so it is set under an identity transform; apply()
        // then pushes the stored painter state back.
        painter.resetTransform();
        painter.setClipPath(native_->clip_device, Qt::ReplaceClip);
        native_->apply();
    } else {
        painter.setClipping(false);
    }
    return ok();
}

// Only `other` needs native state, not usability; its device path is copied without mapping
// because both graphics work in device pixels.
bool GfxGraphics::set_clip(const GfxGraphics &other, CombineMode mode)
{
    if (!usable() || !other.native_) {
        return invalid();
    }
    if (!other.native_->clipped) {
        return set_clip_device(nullptr, mode);
    }
    const QPainterPath area = other.native_->clip_device;
    return set_clip_device(&area, mode);
}

bool GfxGraphics::set_clip(const GfxPath &path, CombineMode mode)
{
    if (!usable() || path.native_handle() == nullptr) {
        return invalid();
    }
    // Mapped with the world transform in force now, so changing the transform later does not move
    // the clip.
    const QPainterPath area = native_->painter.worldTransform().map(path.native_handle()->painter_path());
    return set_clip_device(&area, mode);
}

bool GfxGraphics::set_clip(const GfxRectF &rect, CombineMode mode)
{
    if (!usable()) {
        return invalid();
    }
    // Normalised first, so (10, 10, -4, -4) clips the same as (6, 6, 4, 4).
    const QPainterPath area = native_->painter.worldTransform().map(rect_path(qt_rect(rect).normalized()));
    return set_clip_device(&area, mode);
}

bool GfxGraphics::set_clip(const GfxRect &rect, CombineMode mode)
{
    return set_clip(gfx_rect(qt_rect(rect)), mode);
}

bool GfxGraphics::set_clip(const GfxRegion &region, CombineMode mode)
{
    if (!usable() || region.native_handle() == nullptr) {
        return invalid();
    }
    // An infinite region combines as an area with no boundary, the same as the null area
    // reset_clip passes.
    if (region.native_handle()->infinite) {
        return set_clip_device(nullptr, mode);
    }
    const QPainterPath area = native_->painter.worldTransform().map(region.native_handle()->path);
    return set_clip_device(&area, mode);
}

bool GfxGraphics::reset_clip()
{
    return set_clip_device(nullptr, CombineMode::Replace);
}

bool GfxGraphics::translate_clip(float dx, float dy)
{
    if (!usable()) {
        return invalid();
    }
    if (!native_->clipped) {
        return ok();
    }
    const QTransform m = native_->painter.worldTransform();
    // The path goes back to world space, is shifted, then goes forward again, so the offsets are
    // in world units: under a world scale of 2, dx 5 moves the device clip by 10 pixels.
    const QPainterPath area = m.map(m.inverted().map(native_->clip_device).translated(dx, dy));
    return set_clip_device(&area, CombineMode::Replace);
}

bool GfxGraphics::translate_clip(std::int32_t dx, std::int32_t dy)
{
    return translate_clip(static_cast<float>(dx), static_cast<float>(dy));
}

bool GfxGraphics::clip(GfxRegion &result) const
{
    if (!usable()) {
        return invalid();
    }
    auto data = std::make_unique<GfxRegionData>();
    data->infinite = !native_->clipped;
    if (native_->clipped) {
        // Handed over in world coordinates through the inverse transform; an unclipped graphics
        // gives an infinite region.
        data->path = native_->painter.worldTransform().inverted().map(native_->clip_device);
    }
    result.attach_native_handle(std::move(data));
    return ok();
}

GfxRectF GfxGraphics::clip_bounds() const
{
    if (!usable()) {
        invalid();
        return {};
    }
    GfxRegionData region;
    // The bounds come from the region's area(), mapped back to world space through the inverse
    // transform.
    region.infinite = !native_->clipped;
    region.path = native_->clip_device;
    ok();
    return gfx_rect(native_->painter.worldTransform().inverted().mapRect(region.area().boundingRect()));
}

GfxRect GfxGraphics::clip_bounds_i() const
{
    // toAlignedRect widens to whole pixels: (0.5, 0.5, 2, 2) becomes (0, 0, 3, 3).
    return gfx_rect_i(qt_rect(clip_bounds()).toAlignedRect());
}

GfxRectF GfxGraphics::visible_clip_bounds() const
{
    if (!usable()) {
        invalid();
        return {};
    }
    // Starts from the whole target picture and narrows it to the clip when there is one.
    QPainterPath visible = rect_path(QRectF(native_->target->rect()));
    if (native_->clipped) {
        visible = visible.intersected(native_->clip_device);
    }
    ok();
    return gfx_rect(native_->painter.worldTransform().inverted().mapRect(visible.boundingRect()));
}

GfxRect GfxGraphics::visible_clip_bounds_i() const
{
    return gfx_rect_i(qt_rect(visible_clip_bounds()).toAlignedRect());
}

bool GfxGraphics::is_clip_empty() const
{
    if (!usable()) {
        // `&& false` makes the result false whatever invalid() returns.
        return invalid() && false;
    }
    ok();
    // No clip counts as not empty; a clip counts as empty when its device bounding box has no
    // area.
    return native_->clipped && native_->clip_device.boundingRect().isEmpty();
}

bool GfxGraphics::is_visible_clip_empty() const
{
    if (!usable()) {
        return invalid() && false;
    }
    // visible_clip_bounds records the status for this call.
    const GfxRectF bounds = visible_clip_bounds();
    return bounds.width <= 0 || bounds.height <= 0;
}

bool GfxGraphics::is_visible(float x, float y) const
{
    if (!usable()) {
        return invalid() && false;
    }
    // The point is tested in device pixels: it must lie in the target picture and, when there is a
    // clip, in the clip path.
    const QPointF device = native_->painter.worldTransform().map(QPointF(x, y));
    ok();
    return QRectF(native_->target->rect()).contains(device) &&
           (!native_->clipped || native_->clip_device.contains(device));
}

bool GfxGraphics::is_visible(std::int32_t x, std::int32_t y) const
{
    return is_visible(static_cast<float>(x), static_cast<float>(y));
}

bool GfxGraphics::is_visible(const GfxRectF &rect) const
{
    if (!usable()) {
        return invalid() && false;
    }
    const QPainterPath device = native_->painter.worldTransform().map(rect_path(qt_rect(rect)));
    ok();
    // Once mapped to device pixels, the rectangle only needs to overlap both the picture and the
    // clip.
    return device.intersects(QRectF(native_->target->rect())) &&
           (!native_->clipped || native_->clip_device.intersects(device));
}

bool GfxGraphics::is_visible(const GfxRect &rect) const
{
    return is_visible(gfx_rect(qt_rect(rect)));
}

} // namespace lorvane::gfx
