/*
 * Builds the skin's rounded outlines as graphics-layer paths and turns a 5-pixel-cornered outline
 * into the window's pixel region. It also fills or strokes paths with a solid colour or a vertical
 * gradient. Each stroke goes through stroke_on_pixel_centres, which shifts the world transform by
 * half a pixel around the single draw and undoes it afterwards. Fills take no shift, so they and
 * later drawing keep the caller's transform. Every shape clamps its corner first, so the arcs
 * never collapse to zero size.
 */
#include "skin/skin_shapes.h"

#include <algorithm>

namespace lorvane::skin {
namespace {

// A corner of 0 or below becomes 1 and one above 100 becomes 100, so an arc's box always has some
// size.
float clamp_corner(float corner)
{
    return std::clamp(corner, 1.0F, 100.0F);
}

// The skin's strokes were laid out for pixel centres at whole coordinates; Qt's centres are
// half a pixel further, so a 1-pixel line at x = 0 would smear over two pixels.
void stroke_on_pixel_centres(gfx::GfxGraphics &graphics, const gfx::GfxPen &pen, const gfx::GfxPath &path)
{
    // The shift is undone right after the draw, so later fills on the same graphics stay on the
    // unshifted coordinates.
    graphics.translate_world_transform(0.5F, 0.5F);
    graphics.draw_path(pen, path);
    graphics.translate_world_transform(-0.5F, -0.5F);
}

} // namespace

void rounded_rectangle(gfx::GfxPath &path, float x, float y, float width, float height, float corner)
{
    // The four arcs run clockwise from the top-right corner and close into one figure.
    const float n = clamp_corner(corner);
    path.create();
    path.add_arc(x + width - n, y, n, n, 270.0F, 90.0F);
    // The bottom-right arc is one pixel larger and starts one pixel up and left, so it ends on the
    // same outer edges as the others. For example, (0, 0, 20, 10, corner 5) gives the box (14, 4,
    // 6, 6), which reaches (20, 10) like the other arcs' boxes.
    path.add_arc(x + width - n - 1, y + height - n - 1, n + 1, n + 1, 0.0F, 90.0F);
    path.add_arc(x, y + height - n, n, n, 90.0F, 90.0F);
    path.add_arc(x, y, n, n, 180.0F, 90.0F);
    path.close_figure();
}

void rounded_top(gfx::GfxPath &path, float x, float y, float width, float height, float corner)
{
    const float n = clamp_corner(corner);
    path.create();
    // Starts at the bottom-left corner and climbs the left side. The path is never closed, so a
    // stroke leaves the bottom edge undrawn.
    path.add_line(x, y + height, x, y + n);
    path.add_arc(x, y, n, n, 180.0F, 90.0F);
    path.add_arc(x + width - n, y, n, n, 270.0F, 90.0F);
    path.add_line(x + width, y + n, x + width, y + height);
}

void rounded_top_right(gfx::GfxPath &path, float x, float y, float width, float height, float corner)
{
    const float n = clamp_corner(corner);
    path.create();
    // The top-left corner stays square: the left side runs up to (x, y) itself rather than
    // stopping n short of it as in rounded_top.
    path.add_line(x, y + height, x, y);
    path.add_arc(x + width - n, y, n, n, 270.0F, 90.0F);
    path.add_line(x + width, y + n, x + width, y + height);
}

QRegion window_region(int width, int height)
{
    // Here the arcs' boxes reach exactly to width and height, unlike rounded_rectangle's enlarged
    // bottom-right arc.
    constexpr float n = 5.0F;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    gfx::GfxPath outline;
    outline.create();
    outline.add_arc(0.0F, 0.0F, n, n, 180.0F, 90.0F);
    outline.add_arc(w - n, 0.0F, n, n, 270.0F, 90.0F);
    outline.add_arc(w - n, h - n, n, n, 0.0F, 90.0F);
    outline.add_arc(0.0F, h - n, n, n, 90.0F, 90.0F);
    outline.close_figure();
    gfx::GfxRegion area;
    // A zero or negative size, or a path the graphics layer cannot turn into a region, gives an
    // empty QRegion.
    if (width <= 0 || height <= 0 || !area.create(outline)) {
        return {};
    }
    QRegion region;
    // The region's scans, taken under the identity matrix, come back as integer rectangles, and
    // their union becomes the window region.
    for (const gfx::GfxRect &r : area.scans_i(gfx::GfxMatrix())) {
        region += QRect(r.x, r.y, r.width, r.height);
    }
    return region;
}

void fill_vertical(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, const gfx::GfxRectF &box, gfx::Argb top,
                   gfx::Argb bottom)
{
    gfx::GfxLinearGradientBrush brush;
    // The gradient's end point is at least one unit below its start, so a zero-height box still
    // gets two distinct points. For example, height 0 at y = 4 runs from 4 to 5, and Clamp keeps
    // the end colours past both ends.
    brush.create(gfx::GfxPointF{box.x, box.y}, gfx::GfxPointF{box.x, box.y + std::max(box.height, 1.0F)}, top, bottom,
                 gfx::WrapMode::Clamp);
    graphics.fill_path(brush, path);
}

void stroke_vertical(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, const gfx::GfxRectF &box, gfx::Argb top,
                     gfx::Argb bottom)
{
    gfx::GfxLinearGradientBrush brush;
    brush.create(gfx::GfxPointF{box.x, box.y}, gfx::GfxPointF{box.x, box.y + std::max(box.height, 1.0F)}, top, bottom,
                 gfx::WrapMode::Clamp);
    gfx::GfxPen pen;
    // A 1-unit pen painted with the gradient, so the outline's colour changes from top to bottom.
    pen.create(brush, 1.0F);
    stroke_on_pixel_centres(graphics, pen, path);
}

void stroke_solid(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, gfx::Argb colour, float width)
{
    gfx::GfxPen pen;
    // The width defaults to 1 from the header, and any other width is still centred by the same
    // half-pixel shift.
    pen.create(colour, width);
    stroke_on_pixel_centres(graphics, pen, path);
}

void fill_solid(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, gfx::Argb colour)
{
    gfx::GfxSolidBrush brush;
    brush.create(colour);
    graphics.fill_path(brush, path);
}

} // namespace lorvane::skin
