// GfxGraphics saved states and containers, which share one numbering.
#include "gfx/gfx_graphics.h"

#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_transform.h"

#include <algorithm>

namespace lorvane::gfx {

// Snapshots the transform, page settings, clip and quality modes onto saved. It hands out the next
// number from next_state, so saves and containers draw their ids from one counter.
bool GfxGraphics::begin_state(bool container, std::uint32_t &id)
{
    if (!usable()) {
        return invalid();
    }
    GfxGraphicsData &d = *native_;
    id = d.next_state++;
    d.saved.push_back({id, d.world, d.page_unit, d.page_scale, d.clipped, d.clip_device, d.compositing,
                       d.compositing_quality, d.text_hint, d.interpolation, d.smoothing, d.pixel_offset});
    if (container) {
        // A container starts with the default quality settings; its drawing stays inside
        // the clip it was begun in.
        d.compositing = CompositingMode::SourceOver;
        d.compositing_quality = CompositingQuality::Default;
        d.text_hint = TextRenderingHint::SystemDefault;
        d.interpolation = InterpolationMode::Bilinear;
        d.smoothing = SmoothingMode::None;
        d.pixel_offset = PixelOffsetMode::Default;
        // apply pushes the reset modes onto the painter; without it they would change only in the
        // data.
        d.apply();
    }
    return ok();
}

std::uint32_t GfxGraphics::save()
{
    std::uint32_t id = 0;
    // If begin_state fails, id keeps its 0 and that is returned.
    begin_state(false, id);
    return id;
}

bool GfxGraphics::restore(std::uint32_t state)
{
    if (!usable()) {
        return invalid();
    }
    GfxGraphicsData &d = *native_;
    const auto it = std::find_if(d.saved.begin(), d.saved.end(), [state](const auto &s) { return s.id == state; });
    if (it == d.saved.end()) {
        return ok(); // an unknown or already restored state changes nothing
    }
    d.world = it->world;
    d.page_unit = it->page_unit;
    d.page_scale = it->page_scale;
    d.compositing = it->compositing;
    d.compositing_quality = it->compositing_quality;
    d.text_hint = it->text_hint;
    d.interpolation = it->interpolation;
    d.smoothing = it->smoothing;
    d.pixel_offset = it->pixel_offset;
    // The clip is copied out first, because erase destroys the entry it is read from.
    const bool clipped = it->clipped;
    const QPainterPath clip = it->clip_device;
    // Erasing from the match to the end also drops every state saved after it, so restoring an
    // outer state ends the inner ones. A later restore of those ids finds nothing and returns ok.
    d.saved.erase(it, d.saved.end());
    d.apply();
    // A state saved unclipped clears the clip with nullptr; otherwise its device-space clip
    // replaces the current one.
    return set_clip_device(clipped ? &clip : nullptr, CombineMode::Replace);
}

std::uint32_t GfxGraphics::begin_container(const GfxRectF &destination, const GfxRectF &source, GfxUnit unit)
{
    // A source width or height of zero or less is rejected, since from.width() and from.height()
    // divide the destination size below.
    if (!usable() || !in_range(unit, 1, 6) || source.width <= 0 || source.height <= 0) {
        invalid();
        return 0;
    }
    std::uint32_t id = 0;
    if (!begin_state(true, id)) {
        return 0;
    }
    // The source rectangle, measured in `unit`, maps onto the destination (in page units).
    const double per_unit = unit_pixels(unit, native_->dpi_x());
    const double per_page = unit_pixels(native_->page_unit, native_->dpi_x()) * native_->page_scale;
    // from is the source rectangle converted into page units.
    const QRectF from(source.x * per_unit / per_page, source.y * per_unit / per_page,
                      source.width * per_unit / per_page, source.height * per_unit / per_page);
    // QTransform applies the last call first to points, so p becomes destination.topLeft + scale *
    // (p - from.topLeft). With from (0,0,100,50) and destination (10,20,200,100), the scale is 2
    // and (100,50) lands on (210,120).
    QTransform step;
    step.translate(destination.x, destination.y);
    step.scale(destination.width / from.width(), destination.height / from.height());
    step.translate(-from.x(), -from.y());
    combine_matrix(native_->world, step, MatrixOrder::Prepend);
    native_->apply();
    return id;
}

std::uint32_t GfxGraphics::begin_container(const GfxRect &destination, const GfxRect &source, GfxUnit unit)
{
    return begin_container(gfx_rect(qt_rect(destination)), gfx_rect(qt_rect(source)), unit);
}

std::uint32_t GfxGraphics::begin_container()
{
    std::uint32_t id = 0;
    begin_state(true, id);
    return id;
}

bool GfxGraphics::end_container(std::uint32_t state)
{
    // Containers and saves share one numbering, so ending a container is the same restore.
    return restore(state);
}

} // namespace lorvane::gfx
