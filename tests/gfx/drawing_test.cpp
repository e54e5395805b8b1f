// Pixels on small offscreen bitmaps: gradients, clipping, saved states and containers,
// curves, image drawing, and text with a halo.
#include "gfx/gfx_brush.h"
#include "gfx/gfx_font.h"
#include "gfx/gfx_graphics.h"
#include "gfx/gfx_image.h"
#include "gfx/gfx_path.h"
#include "gfx/gfx_pen.h"
#include "gfx/gfx_region.h"
#include "gfx/gfx_status.h"
#include "gfx/gfx_string_format.h"
#include "gfx_test_support.h"

#include <gtest/gtest.h>

namespace lorvane::gfx::test {
namespace {

constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kBlack = 0xFF000000;

// Each test draws through graphics onto bitmap, and pixels that nothing has painted read back as
// 0, which the tests use to show that drawing stayed out of a place. Calling open again, as the
// vertical gradient test does, makes a new canvas of the new size.
class Canvas : public ::testing::Test {
protected:
    // The bitmap is made first because create binds the graphics to the bitmap it paints into.
    void open(int width, int height)
    {
        ASSERT_TRUE(bitmap.create(width, height));
        ASSERT_TRUE(graphics.create(bitmap));
    }
    GfxBitmap bitmap;
    GfxGraphics graphics;
};

TEST_F(Canvas, LinearGradientShowsItsEndColoursAtItsEnds)
{
    open(100, 4);
    GfxLinearGradientBrush brush;
    // The gradient runs along x from 0 to 100, so column 0 is all red, column 99 nearly all blue
    // and column 50 about half of each.
    ASSERT_TRUE(brush.create(GfxPointF{0, 0}, GfxPointF{100, 0}, kRed, kBlue));
    ASSERT_TRUE(graphics.fill_rectangle(brush, 0.0F, 0.0F, 100.0F, 4.0F));
    EXPECT_TRUE(near_colour(bitmap.pixel(0, 1), kRed, 6)) << std::hex << bitmap.pixel(0, 1);
    EXPECT_TRUE(near_colour(bitmap.pixel(99, 1), kBlue, 6)) << std::hex << bitmap.pixel(99, 1);
    // Half way each colour weighs about one half, so 0xFF of red and 0xFF of blue become about
    // 0x7F and 0x80, which gives 0xFF7F0080 within a tolerance of 8.
    EXPECT_TRUE(near_colour(bitmap.pixel(50, 1), 0xFF7F0080, 8)) << std::hex << bitmap.pixel(50, 1);

    // Vertical mode over a rectangle, and a blend that holds the first colour to the middle.
    GfxLinearGradientBrush vertical;
    // This first brush only shows that set_blend takes three factors. The canvas is then reopened
    // as 4 × 100 and the brush is rebuilt over that rectangle, so the vertical gradient spans all
    // 100 rows.
    ASSERT_TRUE(vertical.create(GfxRectF{0, 0, 100, 4}, kWhite, kBlack, LinearGradientMode::Vertical));
    // Factors {0, 0, 1} at positions {0, 0.5, 1} hold the first colour, white, down to the middle
    // and then move to black. Row 30 sits at position 0.3, still at factor 0, so it reads white.
    ASSERT_TRUE(vertical.set_blend({0, 0, 1}, {0, 0.5F, 1}));
    EXPECT_EQ(vertical.blend_count(), 3);
    open(4, 100);
    ASSERT_TRUE(vertical.create(GfxRectF{0, 0, 4, 100}, kWhite, kBlack, LinearGradientMode::Vertical));
    ASSERT_TRUE(vertical.set_blend({0, 0, 1}, {0, 0.5F, 1}));
    ASSERT_TRUE(graphics.fill_rectangle(vertical, 0, 0, 4, 100));
    EXPECT_TRUE(near_colour(bitmap.pixel(2, 30), kWhite, 4)) << std::hex << bitmap.pixel(2, 30);
    EXPECT_TRUE(near_colour(bitmap.pixel(2, 99), kBlack, 6)) << std::hex << bitmap.pixel(2, 99);
    // The first position is 0.2 rather than 0, so the blend is refused with status 2.
    EXPECT_FALSE(vertical.set_blend({0, 1}, {0.2F, 1})); // positions must start at 0
    EXPECT_EQ(GfxLastStatus, 2);
}

TEST_F(Canvas, PathGradientPaintsOnlyInsideItsPath)
{
    open(40, 40);
    GfxPath circle;
    circle.create();
    circle.add_ellipse(0.0F, 0.0F, 40.0F, 40.0F);
    GfxPathGradientBrush brush;
    // The brush takes its shape from the 40 × 40 circle, so filling the whole square with it
    // paints only the pixels inside that circle.
    ASSERT_TRUE(brush.create(circle));
    ASSERT_TRUE(brush.set_centre_colour(kWhite));
    std::int32_t count = 1;
    // One surround colour serves the whole edge, so colour runs from white at the centre to blue
    // at the rim. The tolerances are wide because the sampled pixels lie near those points, not on
    // them.
    ASSERT_TRUE(brush.set_surround_colours({kBlue}, count));
    ASSERT_TRUE(graphics.fill_rectangle(brush, 0, 0, 40, 40));
    EXPECT_TRUE(near_colour(bitmap.pixel(20, 20), kWhite, 20)) << std::hex << bitmap.pixel(20, 20);
    EXPECT_TRUE(near_colour(bitmap.pixel(20, 1), kBlue, 40)) << std::hex << bitmap.pixel(20, 1);
    EXPECT_EQ(bitmap.pixel(0, 0), 0U); // the corner is outside the circle
}

TEST_F(Canvas, ClipLimitsDrawingAndCombines)
{
    open(30, 30);
    GfxSolidBrush red;
    red.create(kRed);
    // The first clip covers pixels 5 to 14 on each axis, and Exclude then cuts out the 3 × 3
    // square from 10 to 12. That is why (14, 14) is painted while (15, 15) and (11, 11) stay
    // empty.
    ASSERT_TRUE(graphics.set_clip(GfxRect{5, 5, 10, 10}));
    ASSERT_TRUE(graphics.set_clip(GfxRect{10, 10, 3, 3}, CombineMode::Exclude));
    ASSERT_TRUE(graphics.fill_rectangle(red, 0, 0, 30, 30));
    EXPECT_EQ(bitmap.pixel(5, 5), kRed);
    EXPECT_EQ(bitmap.pixel(14, 14), kRed);
    EXPECT_EQ(bitmap.pixel(4, 5), 0U);
    EXPECT_EQ(bitmap.pixel(15, 15), 0U);
    EXPECT_EQ(bitmap.pixel(11, 11), 0U); // excluded
    EXPECT_TRUE(graphics.is_visible(6, 6));
    EXPECT_FALSE(graphics.is_visible(20, 20));
    // The bounds are those of the outer square, x 5 and width 10, because the hole lies inside it.
    const GfxRect bounds = graphics.clip_bounds_i();
    EXPECT_EQ(bounds.x, 5);
    EXPECT_EQ(bounds.width, 10);

    // The clip stays where it was set when the world transform changes afterwards, and
    // reads back in the new world coordinates.
    ASSERT_TRUE(graphics.translate_world_transform(5, 0));
    GfxRegion clip;
    // After the translation of 5 in x, device pixel (6, 6), which is inside the clip, becomes
    // world point (1, 6), so the region read back contains (1, 6).
    ASSERT_TRUE(graphics.clip(clip));
    EXPECT_TRUE(clip.is_visible_point(1, 6));
    EXPECT_FALSE(clip.is_infinite());
    ASSERT_TRUE(graphics.reset_clip());
    ASSERT_TRUE(graphics.clip(clip));
    EXPECT_TRUE(clip.is_infinite());
    // The call refuses this cast combine mode and fails with status 2.
    EXPECT_FALSE(graphics.set_clip(GfxRect{0, 0, 1, 1}, static_cast<CombineMode>(9)));
    EXPECT_EQ(GfxLastStatus, 2);
}

TEST_F(Canvas, RestoringAStateBringsBackTransformAndClip)
{
    open(20, 20);
    GfxSolidBrush blue;
    blue.create(kBlue);
    // save returns a token, and a later save returns a larger one, as the check on inner shows.
    const std::uint32_t state = graphics.save();
    ASSERT_TRUE(graphics.set_clip(GfxRect{0, 0, 5, 5}));
    ASSERT_TRUE(graphics.translate_world_transform(10, 10));
    const std::uint32_t inner = graphics.save();
    EXPECT_GT(inner, state);
    // Restoring the outer token undoes the clip and the translation made after it, so the fill
    // below reaches the whole 20 × 20 bitmap.
    ASSERT_TRUE(graphics.restore(state)); // drops `inner` too
    EXPECT_TRUE(graphics.world_transform().isIdentity());
    ASSERT_TRUE(graphics.fill_rectangle(blue, 0, 0, 20, 20));
    EXPECT_EQ(bitmap.pixel(19, 19), kBlue);

    // A container maps its source rectangle onto its destination: 10 × 10 units onto 20 × 20 pixels.
    graphics.clear(0);
    const std::uint32_t container =
        graphics.begin_container(GfxRectF{0, 0, 20, 20}, GfxRectF{0, 0, 10, 10}, GfxUnit::Pixel);
    ASSERT_NE(container, 0U);
    ASSERT_TRUE(graphics.fill_rectangle(blue, 5, 5, 5, 5));
    // Ending the container brings back the identity transform the graphics had before it began.
    ASSERT_TRUE(graphics.end_container(container));
    EXPECT_EQ(bitmap.pixel(9, 9), 0U);
    EXPECT_EQ(bitmap.pixel(10, 10), kBlue);
    EXPECT_EQ(bitmap.pixel(19, 19), kBlue);
    EXPECT_TRUE(graphics.world_transform().isIdentity());
}

TEST_F(Canvas, CardinalSplinePassesThroughItsPointsAndTensionZeroIsStraight)
{
    GfxPath straight;
    straight.create();
    // Three points give two Bézier segments, so there are 1 + 2 × 3 = 7 points. With tension 0
    // each segment's control points equal its ends, so points[1] is (0, 0), points[2] is (10, 10),
    // and the curve is two straight lines.
    ASSERT_TRUE(straight.add_curve(std::vector<GfxPointF>{{0, 0}, {10, 10}, {20, 0}}, 0.0F));
    const auto points = straight.path_points();
    ASSERT_EQ(points.size(), 7U);
    // With no tension the control points sit on the segment ends.
    EXPECT_EQ(points[1].x, 0);
    EXPECT_EQ(points[2].x, 10);
    EXPECT_EQ(points[2].y, 10);

    open(40, 40);
    GfxPen pen;
    pen.create(kBlack, 3);
    const std::vector<GfxPoint> through{{5, 5}, {20, 30}, {35, 10}};
    // A cardinal spline passes through every given point, and the pen is 3 pixels wide, so each of
    // those pixels is painted black.
    ASSERT_TRUE(graphics.draw_curve(pen, through, 0.5F));
    for (const GfxPoint &p : through) {
        EXPECT_EQ(bitmap.pixel(p.x, p.y), kBlack) << p.x << "," << p.y;
    }
    EXPECT_FALSE(graphics.draw_curve(pen, through, 1, 2, 0.5F)); // only one segment follows point 1
    EXPECT_EQ(GfxLastStatus, 2);
    ASSERT_TRUE(graphics.draw_closed_curve(pen, through));
}

TEST_F(Canvas, WholeImageDrawingStretchesTheImageIntoTheRectangle)
{
    GfxBitmap picture;
    picture.create(2, 1);
    picture.set_pixel(0, 0, kRed);
    picture.set_pixel(1, 0, kBlue);
    open(20, 10);
    // Nearest neighbour keeps each source pixel a solid block instead of blending the two colours
    // at the seam.
    ASSERT_TRUE(graphics.set_interpolation_mode(InterpolationMode::NearestNeighbor));
    // The 2 × 1 picture is stretched over 20 × 10, so each source pixel becomes a 10 × 10 block:
    // red in columns 0 to 9 and blue in columns 10 to 19.
    ASSERT_TRUE(graphics.draw_image_whole(picture, GfxRectF{0, 0, 20, 10}));
    EXPECT_EQ(bitmap.pixel(0, 0), kRed);
    EXPECT_EQ(bitmap.pixel(9, 9), kRed);
    EXPECT_EQ(bitmap.pixel(10, 0), kBlue);
    EXPECT_EQ(bitmap.pixel(19, 9), kBlue);
    // A source rectangle picks the part drawn.
    ASSERT_TRUE(graphics.draw_image_rect_rect(picture, GfxRect{0, 0, 20, 10}, GfxRect{1, 0, 1, 1}));
    EXPECT_EQ(bitmap.pixel(0, 0), kBlue);
    // A picture that was disposed of draws nothing and says so.
    picture.dispose();
    EXPECT_FALSE(graphics.draw_image(picture, 0, 0));
    EXPECT_EQ(GfxLastStatus, 2);
}

TEST_F(Canvas, DisposingTheImageEndsTheGraphicsWithoutHarm)
{
    open(4, 4);
    GfxGraphics second; // one painter at a time
    // While graphics is bound to bitmap, a second graphics on it is refused with status 4 and
    // holds no object.
    EXPECT_FALSE(second.create(bitmap));
    EXPECT_EQ(GfxLastStatus, 4);
    EXPECT_FALSE(second.has_object());
    // Once the bitmap is disposed of, drawing through the graphics that still exists fails with
    // status 2, yet that graphics can still be deleted.
    bitmap.dispose();
    GfxSolidBrush red;
    red.create(kRed);
    EXPECT_FALSE(graphics.fill_rectangle(red, 0, 0, 4, 4));
    EXPECT_EQ(GfxLastStatus, 2);
    EXPECT_FALSE(graphics.clear(kRed));
    EXPECT_TRUE(graphics.delete_object());
}

// The skin's title: the text four times in the halo colour, one pixel off each way, then once
// in the title colour.
TEST_F(Canvas, TextHaloDrawnFourTimesSurroundsTheText)
{
    open(80, 30);
    graphics.clear(kBlack);
    GfxFontFamily family;
    ASSERT_TRUE(family.create_generic_sans_serif());
    GfxFont font;
    ASSERT_TRUE(font.create(family, 16, FontStyleBold, GfxUnit::Pixel));
    // Single bit per pixel text makes title pixels come out exactly kBlue, which the equality
    // checks below rely on.
    ASSERT_TRUE(graphics.set_text_rendering_hint(TextRenderingHint::SingleBitPerPixel));
    GfxSolidBrush halo;
    halo.create(0x96FFFFFF); // white at alpha 150
    GfxSolidBrush title;
    title.create(kBlue);
    // One halo copy is drawn one pixel left, right, above and below the title's position (10, 5).
    for (const auto &[dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        ASSERT_TRUE(graphics.draw_string("HI", font, GfxRectF{10.0F + dx, 5.0F + dy, 0, 0}, nullptr, halo));
    }
    ASSERT_TRUE(graphics.draw_string("HI", font, GfxRectF{10, 5, 0, 0}, nullptr, title));
    int text = 0;
    int halo_pixels = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            const Argb p = bitmap.pixel(x, y);
            text += p == kBlue ? 1 : 0;
            // The halo over black: grey, lighter where copies overlap.
            halo_pixels +=
                (p != kBlue && p != kBlack && channel(p, 0) == channel(p, 16) && channel(p, 0) > 100) ? 1 : 0;
            // Every title pixel's left neighbour is title or halo, never the bare background.
            if (p == kBlue && x > 0) {
                EXPECT_NE(bitmap.pixel(x - 1, y), kBlack) << x << "," << y;
            }
        }
    }
    // The lower bounds only show that both title and halo were drawn, because exact counts depend
    // on the font.
    EXPECT_GT(text, 20);
    EXPECT_GT(halo_pixels, 10);
}

TEST_F(Canvas, CharacterRangesMeasureWhereTheCharactersAre)
{
    open(200, 40);
    GfxFontFamily family;
    ASSERT_TRUE(family.create_generic_sans_serif());
    GfxFont font;
    ASSERT_TRUE(font.create(family, 14, FontStyleRegular, GfxUnit::Pixel));
    GfxStringFormat format;
    ASSERT_TRUE(format.create());
    // Range {0, 2} covers "ab" and range {2, 3} covers "cde", and each range becomes one region.
    ASSERT_TRUE(format.set_measurable_character_ranges({{0, 2}, {2, 3}}));
    std::vector<std::unique_ptr<GfxRegion>> regions;
    // Asking for 0 regions while the format holds 2 fails and leaves the vector empty.
    EXPECT_FALSE(graphics.measure_character_ranges("abcde", font, GfxRectF{10, 10, 180, 20}, format, 0, regions));
    EXPECT_TRUE(regions.empty());
    ASSERT_TRUE(graphics.measure_character_ranges("abcde", font, GfxRectF{10, 10, 180, 20}, format, 2, regions));
    ASSERT_EQ(regions.size(), 2U);
    const GfxRectF first = regions[0]->bounds();
    const GfxRectF second = regions[1]->bounds();
    EXPECT_NEAR(first.x, 10, 1.0);
    EXPECT_GT(first.width, 4);
    // The second range starts where the first one ends, within a pixel, because the letters follow
    // each other on one line.
    EXPECT_NEAR(second.x, first.x + first.width, 1.0);
    EXPECT_GT(second.width, first.width); // three letters against two
    GfxRectF whole;
    std::int32_t fitted = 0;
    std::int32_t lines = 0;
    // Measured in the same layout rectangle, the whole string fits all 5 characters on 1 line, and
    // its width is about the two ranges' widths added together.
    ASSERT_TRUE(graphics.measure_string("abcde", font, GfxRectF{10, 10, 180, 20}, &format, whole, &fitted, &lines));
    EXPECT_EQ(fitted, 5);
    EXPECT_EQ(lines, 1);
    EXPECT_NEAR(whole.width, first.width + second.width, 1.0);
    // A hotkey marker takes no room: "&ab" measures as "ab".
    GfxStringFormat hotkey;
    hotkey.create();
    hotkey.set_hotkey_prefix(HotkeyPrefix::Hide);
    GfxRectF marked;
    ASSERT_TRUE(graphics.measure_string("&ab", font, GfxRectF{}, &hotkey, marked));
    GfxRectF plain;
    ASSERT_TRUE(graphics.measure_string("ab", font, GfxRectF{}, &hotkey, plain));
    EXPECT_FLOAT_EQ(marked.width, plain.width);
}

TEST_F(Canvas, AlignedLinesAreMeasuredWhereTheyAreAndUnwrappedOnesKeepTheirHeight)
{
    open(60, 60);
    GfxFontFamily family;
    ASSERT_TRUE(family.create_generic_sans_serif());
    GfxFont font;
    ASSERT_TRUE(font.create(family, 12, FontStyleRegular, GfxUnit::Pixel));
    GfxStringFormat wrapping;
    wrapping.create();
    // Center line alignment places the text block half way down the 100-pixel-high layout box.
    wrapping.set_line_align(StringAlignment::Center);
    GfxRectF one_line;
    ASSERT_TRUE(graphics.measure_string("ab", font, GfxRectF{0, 0, 100, 100}, &wrapping, one_line));
    ASSERT_GT(one_line.height, 8.0F);
    EXPECT_NEAR(one_line.y, (100 - one_line.height) / 2, 0.01) << "the measured box is where the line is drawn";
    // Without wrapping (the flag, or a rectangle of no width) the lines keep their height: one
    // line is centred as a wrapped one, two lines take twice the room.
    GfxStringFormat unwrapped;
    // NoWrap must not move a single line: it keeps the same height and the same y as the wrapped
    // measurement.
    unwrapped.create(kStringFormatFlagsNoWrap);
    unwrapped.set_line_align(StringAlignment::Center);
    GfxRectF box;
    ASSERT_TRUE(graphics.measure_string("ab", font, GfxRectF{0, 0, 100, 100}, &unwrapped, box));
    EXPECT_FLOAT_EQ(box.height, one_line.height);
    EXPECT_NEAR(box.y, one_line.y, 0.01);
    // A zero width also turns wrapping off, but the newline still makes two lines, about twice
    // one_line.height, centred on y 50. The box therefore starts one line height above 50.
    ASSERT_TRUE(graphics.measure_string("ab\ncd", font, GfxRectF{0, 0, 0, 100}, &wrapping, box));
    EXPECT_NEAR(box.height, 2 * one_line.height, 1.0);
    EXPECT_NEAR(box.y, 50 - one_line.height, 1.0);
}

TEST_F(Canvas, TextWrapsInItsRectangleAndIsClippedToIt)
{
    open(60, 60);
    GfxFontFamily family;
    ASSERT_TRUE(family.create_generic_sans_serif());
    GfxFont font;
    ASSERT_TRUE(font.create(family, 12, FontStyleRegular, GfxUnit::Pixel));
    GfxRectF box;
    std::int32_t lines = 0;
    ASSERT_TRUE(
        graphics.measure_string("one two three four", font, GfxRectF{0, 0, 40, 200}, nullptr, box, nullptr, &lines));
    EXPECT_GE(lines, 3);
    EXPECT_LE(box.width, 40.5F);
    GfxSolidBrush black;
    black.create(kBlack);
    // Ten W's are far wider than 20 pixels, yet drawing is clipped to the 20 × 14 rectangle, so
    // every pixel from column 20 on must stay 0.
    ASSERT_TRUE(graphics.draw_string("WWWWWWWWWW", font, GfxRectF{0, 0, 20, 14}, nullptr, black));
    for (int y = 0; y < 60; ++y) {
        for (int x = 20; x < 60; ++x) {
            EXPECT_EQ(bitmap.pixel(x, y), 0U) << x << "," << y;
        }
    }
}

} // namespace
} // namespace lorvane::gfx::test
