#pragma once
// GfxRegion: an area (infinite, empty, or what paths and rectangles enclose) combined with the
// GDI+ combine modes.
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"
#include "text/text.h"

#include <vector>

namespace lorvane::gfx {

struct GfxRegionData;
class GfxPath;
class GfxGraphics;

class GfxRegion final : public GfxObject<GfxRegionData> {
public:
    GfxRegion();
    ~GfxRegion();

    bool delete_object();
    bool create(); // infinite
    bool create(const GfxRectF &rect);
    bool create(const GfxRect &rect);
    bool create(const GfxPath &path);
    // From the bytes `data()` gave (this layer's own format, not the Windows one).
    bool create_from_data(std::string_view data);
    bool clone(GfxRegion &result) const;
    bool set_infinite();
    bool set_empty();
    bool combine(const GfxRectF &rect, CombineMode mode);
    bool combine(const GfxRect &rect, CombineMode mode);
    bool combine(const GfxRegion &region, CombineMode mode);
    bool combine(const GfxPath &path, CombineMode mode);
    bool translate(float dx, float dy);
    bool translate(std::int32_t dx, std::int32_t dy);
    bool transform(const GfxMatrix &matrix);
    // Bounds (the graphics only stands for the device, as in GDI+; it may be null).
    GfxRectF bounds(const GfxGraphics *graphics = nullptr) const;
    GfxRect bounds_i(const GfxGraphics *graphics = nullptr) const;
    std::uint32_t data_size() const;
    Bytes data() const;
    bool is_empty(const GfxGraphics *graphics = nullptr) const;
    bool is_infinite(const GfxGraphics *graphics = nullptr) const;
    bool is_equal(const GfxRegion &other, const GfxGraphics *graphics = nullptr) const;
    bool is_visible_point(float x, float y, const GfxGraphics *graphics = nullptr) const;
    bool is_visible_point(std::int32_t x, std::int32_t y, const GfxGraphics *graphics = nullptr) const;
    bool is_visible_rect(const GfxRectF &rect, const GfxGraphics *graphics = nullptr) const;
    bool is_visible_rect(const GfxRect &rect, const GfxGraphics *graphics = nullptr) const;
    std::uint32_t scans_count(const GfxMatrix &matrix) const;
    std::vector<GfxRectF> scans(const GfxMatrix &matrix) const;
    std::vector<GfxRect> scans_i(const GfxMatrix &matrix) const;
};

} // namespace lorvane::gfx
