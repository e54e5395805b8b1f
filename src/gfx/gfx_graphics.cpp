// GfxGraphics: its life on an image or a caller's picture, the quality modes and the calls that
// only read back or change nothing on a raster surface.
#include "gfx/gfx_graphics.h"

#include "gfx/gfx_image.h"
#include "gfx/gfx_native.h"
#include "gfx/gfx_outcome.h"
#include "gfx/gfx_status.h"

namespace lorvane::gfx {

GfxGraphics::GfxGraphics() = default;

// True only while native state exists, a target is set and the painter is still active; the other
// calls check this first and report failure through invalid() when it is false.
bool GfxGraphics::usable() const
{
    return native_ && native_->target != nullptr && native_->painter.isActive();
}
GfxGraphics::~GfxGraphics() = default;

// With nothing created it returns false without recording any status; otherwise the native state
// is destroyed, after which usable() is false.
bool GfxGraphics::delete_object()
{
    if (!native_) {
        return false;
    }
    native_.reset();
    return ok();
}

// Succeeds for any usable graphics and never touches the painter.
bool GfxGraphics::flush()
{
    return usable() ? ok() : invalid(); // the raster painter draws at once
}

// Resetting first means each failure below leaves the graphics with no state, so it is unusable
// rather than still painting on an earlier target. The checks run in order: missing image data,
// then one-bit or indexed formats (OutOfMemory), then an image that is already busy (ObjectBusy).
// Only then is the picture opened through the QImage overload.
bool GfxGraphics::create(GfxImage &image)
{
    native_.reset();
    GfxImageData *source = image.native_handle();
    if (source == nullptr) {
        return invalid();
    }
    const QImage::Format f = source->image.format();
    if (f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8) {
        return gfx_report(GfxStatus::OutOfMemory);
    }
    if (source->busy()) {
        return gfx_report(GfxStatus::ObjectBusy); // Qt paints a picture with one painter at a time
    }
    if (!create(source->image)) {
        return false;
    }
    // The link back to the image and the entry in its painters list are added only after the
    // painter has begun, so a failed begin leaves the image's list untouched.
    native_->source = source;
    source->painters.list.push_back(native_.get());
    return ok();
}

// The target is pointed to, not owned. The new state goes into native_ only after begin() succeeds
// and apply() has pushed the stored modes into the painter, so a null picture or a failed begin
// leaves native_ empty and reports OutOfMemory.
bool GfxGraphics::create(QImage &target)
{
    native_.reset();
    auto data = std::make_unique<GfxGraphicsData>();
    data->target = &target;
    if (target.isNull() || !data->painter.begin(&target)) {
        return gfx_report(GfxStatus::OutOfMemory);
    }
    data->apply();
    native_ = std::move(data);
    return ok();
}

// Reads the stored origin rather than the painter's brush origin; set_rendering_origin sets both
// together.
bool GfxGraphics::rendering_origin(std::int32_t &x, std::int32_t &y) const
{
    if (!usable()) {
        return invalid();
    }
    x = native_->rendering_origin.x();
    y = native_->rendering_origin.y();
    return ok();
}

bool GfxGraphics::set_rendering_origin(std::int32_t x, std::int32_t y)
{
    if (!usable()) {
        return invalid();
    }
    native_->rendering_origin = QPoint(x, y);
    // Brush patterns are anchored at this point in the painter.
    native_->painter.setBrushOrigin(x, y);
    return ok();
}

// Defines a getter and a setter for each mode. On an unusable graphics the getter reports the
// failure and returns a value-initialised Type, the value 0. The setter rejects values that
// in_range finds outside low and high, stores the new value and has apply() push it into the
// painter.
#define LORVANE_GFX_MODE(Type, getter, setter, field, low, high)                                                       \
    Type GfxGraphics::getter() const                                                                                   \
    {                                                                                                                  \
        if (!usable()) {                                                                                               \
            invalid();                                                                                                 \
            return Type{};                                                                                             \
        }                                                                                                              \
        ok();                                                                                                          \
        return native_->field;                                                                                         \
    }                                                                                                                  \
    bool GfxGraphics::setter(Type value)                                                                               \
    {                                                                                                                  \
        if (!usable() || !in_range(value, low, high)) {                                                                \
            return invalid();                                                                                          \
        }                                                                                                              \
        native_->field = value;                                                                                        \
        native_->apply();                                                                                              \
        return ok();                                                                                                   \
    }

// Accepted bounds are compositing mode 0 to 1, compositing quality 0 to 4, text hint 0 to 5,
// interpolation 0 to 7, smoothing 0 to 5 and pixel offset 0 to 4.
LORVANE_GFX_MODE(CompositingMode, compositing_mode, set_compositing_mode, compositing, 0, 1)
LORVANE_GFX_MODE(CompositingQuality, compositing_quality, set_compositing_quality, compositing_quality, 0, 4)
LORVANE_GFX_MODE(TextRenderingHint, text_rendering_hint, set_text_rendering_hint, text_hint, 0, 5)
LORVANE_GFX_MODE(InterpolationMode, interpolation_mode, set_interpolation_mode, interpolation, 0, 7)
LORVANE_GFX_MODE(SmoothingMode, smoothing_mode, set_smoothing_mode, smoothing, 0, 5)
LORVANE_GFX_MODE(PixelOffsetMode, pixel_offset_mode, set_pixel_offset_mode, pixel_offset, 0, 4)
#undef LORVANE_GFX_MODE

std::uint32_t GfxGraphics::text_contrast() const
{
    // An unusable graphics reads as contrast 0 after the failure is reported.
    if (!usable()) {
        invalid();
        return 0;
    }
    ok();
    return native_->text_contrast;
}

bool GfxGraphics::set_text_contrast(std::uint32_t contrast)
{
    // Only 0 to 12 is accepted. The value is stored, but unlike the modes apply() is not called,
    // so the painter does not change.
    if (!usable() || contrast > 12) {
        return invalid();
    }
    native_->text_contrast = contrast;
    return ok();
}
// Leaves `colour` as it was given and only reports whether the graphics is usable.
bool GfxGraphics::nearest_colour(Argb &colour) const
{
    static_cast<void>(colour); // every colour is exact on a 32-bit surface
    return usable() ? ok() : invalid();
}

// The data is ignored; only usability decides the result.
bool GfxGraphics::comment(std::string_view)
{
    return usable() ? ok() : invalid();
}

} // namespace lorvane::gfx
