// The graphics layer's edge cases, one table: each row a named check on the real layer.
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
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace lorvane::gfx::test {
namespace {

// One row of the table. name becomes the test's name, through the generator at the end and through
// PrintTo, and check holds the assertions that the single TEST_P body runs.
struct EdgeCase {
    const char *name;
    std::function<void()> check;
};

// Delete, then delete again: the second returns false and touches no status.
template <class Wrapper>
void expect_delete_twice(Wrapper &wrapper, const char *what)
{
    // SCOPED_TRACE adds the wrapper's label to any failure, because one helper serves every
    // wrapper type.
    SCOPED_TRACE(what);
    ASSERT_TRUE(wrapper.has_object());
    EXPECT_TRUE(wrapper.delete_object());
    EXPECT_FALSE(wrapper.has_object());
    // Setting a sentinel first shows that the second delete leaves the status as it was rather
    // than setting it.
    GfxLastStatus = 77; // a value no call sets
    EXPECT_FALSE(wrapper.delete_object());
    EXPECT_EQ(GfxLastStatus, 77);
}

// One object of each wrapper type is created and then deleted twice. The font goes before its
// family and the graphics before the bitmap it paints on, so dependants go first.
void delete_twice()
{
    GfxPath path;
    path.create();
    expect_delete_twice(path, "path");
    GfxPen pen;
    pen.create(0xFF000000, 1);
    expect_delete_twice(pen, "pen");
    GfxSolidBrush solid;
    solid.create(0xFF000000);
    expect_delete_twice(solid, "solid brush");
    GfxLinearGradientBrush linear;
    linear.create(GfxPointF{0, 0}, GfxPointF{1, 0}, 0xFF000000, 0xFFFFFFFF);
    expect_delete_twice(linear, "linear gradient brush");
    GfxPathGradientBrush radial;
    radial.create(std::vector<GfxPointF>{{0, 0}, {4, 0}, {4, 4}});
    expect_delete_twice(radial, "path gradient brush");
    GfxRegion region;
    region.create();
    expect_delete_twice(region, "region");
    GfxFontFamily family;
    family.create_generic_sans_serif();
    GfxFont font;
    font.create(family, 12);
    expect_delete_twice(font, "font");
    expect_delete_twice(family, "font family");
    GfxStringFormat format;
    format.create();
    expect_delete_twice(format, "string format");
    GfxBitmap bitmap;
    bitmap.create(2, 2);
    GfxGraphics graphics;
    graphics.create(bitmap);
    expect_delete_twice(graphics, "graphics");
    expect_delete_twice(bitmap, "bitmap");
    GfxImage image;
    // The image is loaded from the PNG sample bytes instead of being created empty.
    image.load_bytes(sample_picture(kImageFormatPng));
    expect_delete_twice(image, "image");
}

// EXPECT is used rather than ASSERT because gtest's fatal assertions work only in functions
// returning void, and this one returns the path's points.
std::vector<GfxPointF> round_rectangle_points(float width, float height, std::int32_t percent)
{
    GfxPath path;
    path.create();
    EXPECT_TRUE(path.add_round_rectangle(0, 0, width, height, percent));
    EXPECT_EQ(GfxLastStatus, 0);
    return path.path_points();
}

bool same_points(const std::vector<GfxPointF> &a, const std::vector<GfxPointF> &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}

void percentage_clamps()
{
    // Percentages below 1 give the same points as 1, and those above 100 the same as 100, so 0, −5
    // and 150 are clamped rather than refused.
    EXPECT_TRUE(same_points(round_rectangle_points(200, 100, 0), round_rectangle_points(200, 100, 1)));
    EXPECT_TRUE(same_points(round_rectangle_points(200, 100, -5), round_rectangle_points(200, 100, 1)));
    EXPECT_TRUE(same_points(round_rectangle_points(200, 100, 150), round_rectangle_points(200, 100, 100)));
    // 1 % of 200 × 100: corners 2 × 1; the first arc starts at the top edge, 1 pixel left of the right side.
    const auto small = round_rectangle_points(200, 100, 1);
    ASSERT_FALSE(small.empty());
    EXPECT_NEAR(small.front().x, 199, 1e-4);
    EXPECT_NEAR(small.front().y, 0, 1e-4);
}

void full_percentage_is_an_ellipse()
{
    GfxPath path;
    path.create();
    // At 100 % the corner ellipses are as large as the rectangle itself, so the four arcs join
    // into one ellipse.
    ASSERT_TRUE(path.add_round_rectangle(0, 0, 20, 10, 100));
    std::vector<GfxPointF> points;
    std::vector<std::uint8_t> types;
    path.path_data(points, types);
    // Four 90-degree arcs of the 20 × 10 ellipse: 1 + 4 × 3 points, the last closing the figure.
    ASSERT_EQ(points.size(), 13U);
    EXPECT_NE(types.back() & kPathPointTypeCloseSubpath, 0);
    // Each arc adds one Bézier of 3 points, so indices 0, 3, 6, 9 and 12 lie on the curve. The
    // ellipse is centred at (10, 5) with half axes 10 and 5, so each of those points must satisfy
    // u² + v² = 1.
    for (std::size_t i = 0; i < points.size(); i += 3) { // the on-curve points
        const double u = (points[i].x - 10) / 10;
        const double v = (points[i].y - 5) / 5;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-4) << "point " << i;
    }
    // The bounds are exactly the 20 × 10 rectangle, so no point strays outside it.
    const GfxRectF bounds = path.world_bounds();
    EXPECT_NEAR(bounds.x, 0, 1e-3);
    EXPECT_NEAR(bounds.y, 0, 1e-3);
    EXPECT_NEAR(bounds.width, 20, 1e-3);
    EXPECT_NEAR(bounds.height, 10, 1e-3);
    // Filled, it covers about π × 10 × 5 pixels and leaves the corners empty.
    GfxBitmap bitmap;
    bitmap.create(20, 10);
    GfxGraphics graphics;
    graphics.create(bitmap);
    GfxSolidBrush black;
    black.create(0xFF000000);
    ASSERT_TRUE(graphics.fill_path(black, path));
    graphics.delete_object();
    int covered = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            covered += bitmap.pixel(x, y) == 0xFF000000 ? 1 : 0;
        }
    }
    // π × 10 × 5 is about 157 pixels. The slack of 12 allows for edge pixels that the fill may or
    // may not leave fully black.
    EXPECT_NEAR(covered, std::numbers::pi * 50, 12);
    // The corners (0, 0) and (19, 9) lie outside the ellipse, and its centre (10, 5) lies inside.
    EXPECT_EQ(bitmap.pixel(0, 0), 0U);
    EXPECT_EQ(bitmap.pixel(19, 9), 0U);
    EXPECT_EQ(bitmap.pixel(10, 5), 0xFF000000);
}

// Rotating about (10, 10) by 90 degrees leaves (10, 10) where it was and takes (20, 10) to
// (10, 20), for both orders and the four classes with a transform.
void expect_rotation_about_point(const QTransform &m, const char *what, MatrixOrder order)
{
    SCOPED_TRACE(what);
    SCOPED_TRACE(order == MatrixOrder::Append ? "Append" : "Prepend");
    EXPECT_EQ(GfxLastStatus, 0);
    const QPointF fixed = m.map(QPointF(10, 10));
    EXPECT_NEAR(fixed.x(), 10, 1e-4);
    EXPECT_NEAR(fixed.y(), 10, 1e-4);
    const QPointF moved = m.map(QPointF(20, 10));
    EXPECT_NEAR(moved.x(), 10, 1e-4);
    EXPECT_NEAR(moved.y(), 20, 1e-4);
}

void rotation_about_point()
{
    // Each pass makes fresh objects whose transforms start as the identity, so Prepend and Append
    // must both give the same rotation about (10, 10).
    for (const MatrixOrder order : {MatrixOrder::Prepend, MatrixOrder::Append}) {
        GfxBitmap bitmap;
        bitmap.create(4, 4);
        GfxGraphics graphics;
        graphics.create(bitmap);
        ASSERT_TRUE(graphics.rotate_world_transform_at(90, 10, 10, order));
        expect_rotation_about_point(graphics.world_transform(), "graphics", order);
        GfxLinearGradientBrush linear;
        linear.create(GfxPointF{0, 0}, GfxPointF{1, 0}, 0xFF000000, 0xFFFFFFFF);
        ASSERT_TRUE(linear.rotate_transform_at(90, 10, 10, order));
        expect_rotation_about_point(linear.transform(), "linear gradient", order);
        GfxPathGradientBrush radial;
        radial.create(std::vector<GfxPointF>{{0, 0}, {4, 0}, {4, 4}});
        ASSERT_TRUE(radial.rotate_transform_at(90, 10, 10, order));
        expect_rotation_about_point(radial.transform(), "path gradient", order);
        GfxPen pen;
        pen.create(0xFF000000, 1);
        ASSERT_TRUE(pen.rotate_transform_at(90, 10, 10, order));
        expect_rotation_about_point(pen.transform(), "pen", order);
        // Scaling by 2 about (10, 10) also keeps the point, and doubles distances from it.
        ASSERT_TRUE(pen.reset_transform());
        // Scaling by 2 about (10, 10) takes (11, 10), one unit right of the centre, to 10 + 2 × 1
        // = 12.
        ASSERT_TRUE(pen.scale_transform_at(2, 2, 10, 10, order));
        const QPointF scaled = pen.transform().map(QPointF(11, 10));
        EXPECT_NEAR(scaled.x(), 12, 1e-4);
        EXPECT_NEAR(pen.transform().map(QPointF(10, 10)).y(), 10, 1e-4);
    }
    // On a wrapper without an object the status is the last call's: InvalidParameter.
    GfxPen empty;
    // This pen was never created, so it has no object and the call fails.
    EXPECT_FALSE(empty.rotate_transform_at(90, 10, 10));
    EXPECT_EQ(GfxLastStatus, 2);
}

void saving_defaults()
{
    lorvane::test::TemporaryFolder folder;
    GfxBitmap bitmap;
    bitmap.create(3, 2);
    const std::string file = (folder / "picture").string();
    // The file name has no extension and no format is given, yet the bytes start with the BMP
    // signature, so BMP is the default for files.
    ASSERT_TRUE(bitmap.save(file));
    EXPECT_EQ(lorvane::test::read_file_bytes(file).substr(0, 2), "BM");
    // To bytes without a format: the image's own format.
    for (const auto &[format, signature] :
         {std::pair{kImageFormatPng, std::string("\x89PNG")}, std::pair{kImageFormatJpeg, std::string("\xFF\xD8")},
          std::pair{kImageFormatGif, std::string("GIF8")}}) {
        GfxImage image;
        ASSERT_TRUE(image.load_bytes(sample_picture(format)));
        EXPECT_EQ(image.raw_format(), std::string(format));
        EXPECT_EQ(image.save_to_bytes().substr(0, signature.size()), signature);
    }
    // A format without an encoder saves nothing.
    EXPECT_FALSE(bitmap.save(file + "2", "{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(GfxLastStatus, 13);
    EXPECT_TRUE(lorvane::test::read_file_bytes(file + "2").empty());
}

// Two 16 × 16 blocks, red and blue: JPEG keeps such blocks (its colour is sampled per 16 × 16).
std::string two_blocks(std::string_view format)
{
    // The left 16 columns are red and the right 16 are blue, so the only change of colour is at
    // column 16.
    GfxBitmap bitmap;
    bitmap.create(32, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            bitmap.set_pixel(x, y, x < 16 ? 0xFFFF0000 : 0xFF0000FF);
        }
    }
    return bitmap.save_to_bytes(format);
}

void round_trips()
{
    struct Trip {
        std::string_view format;
        std::string picture; // PNG bytes of the original
        int tolerance;
        int edge_margin; // columns this near the blocks' edge are not compared (decoders smooth colour there)
    };
    // GIF and BMP also start from the PNG sample and must come back unchanged. JPEG is lossy, so
    // it gets a tolerance of 24 and the two solid blocks instead.
    const Trip trips[] = {{kImageFormatPng, sample_picture(kImageFormatPng), 0, 0},
                          {kImageFormatGif, sample_picture(kImageFormatPng), 0, 0},
                          {kImageFormatBmp, sample_picture(kImageFormatPng), 0, 0},
                          {kImageFormatJpeg, two_blocks(kImageFormatPng), 24, 4}};
    for (const Trip &trip : trips) {
        SCOPED_TRACE(std::string(trip.format));
        GfxBitmap original;
        ASSERT_TRUE(original.load_bytes(trip.picture));
        const std::string bytes = original.save_to_bytes(trip.format);
        ASSERT_FALSE(bytes.empty());
        GfxBitmap back;
        ASSERT_TRUE(back.load_bytes(bytes));
        // The decoded bitmap reports the format it was encoded in, not PNG.
        EXPECT_EQ(back.raw_format(), std::string(trip.format));
        ASSERT_EQ(back.width(), original.width());
        ASSERT_EQ(back.height(), original.height());
        for (int y = 0; y < static_cast<int>(back.height()); ++y) {
            for (int x = 0; x < static_cast<int>(back.width()); ++x) {
                // With a margin of 4, the test |x − 16| < 4 skips columns 13 to 19 around the
                // seam, while the other trips compare every pixel.
                if (trip.edge_margin > 0 && std::abs(x - 16) < trip.edge_margin) {
                    continue;
                }
                EXPECT_TRUE(near_colour(back.pixel(x, y), original.pixel(x, y), trip.tolerance))
                    << x << "," << y << ": " << std::hex << back.pixel(x, y) << " vs " << original.pixel(x, y);
            }
        }
    }
}

void missing_font_family()
{
    GfxFont font;
    // An unknown family name fails with status 14 for both the font and the family, and neither
    // wrapper holds an object afterwards.
    EXPECT_FALSE(font.create("Lorvane No Such Family", 12));
    EXPECT_EQ(GfxLastStatus, 14);
    EXPECT_FALSE(font.has_object());
    GfxFontFamily family;
    EXPECT_FALSE(family.create("Lorvane No Such Family"));
    EXPECT_EQ(GfxLastStatus, 14);
    EXPECT_FALSE(family.has_object());
}

void family_list_of_nothing()
{
    GfxFontCollection installed;
    std::vector<std::unique_ptr<GfxFontFamily>> families;
    // Asking for 0 families fails with status 2 and adds nothing, while asking for 1 returns a
    // named family with status 0.
    EXPECT_EQ(installed.family_list(0, families), 0);
    EXPECT_EQ(GfxLastStatus, 2);
    EXPECT_TRUE(families.empty());
    // Asking for one gives one, a real family.
    ASSERT_EQ(installed.family_list(1, families), 1);
    EXPECT_EQ(GfxLastStatus, 0);
    EXPECT_FALSE(families[0]->name().empty());
}

void rotated_sizes()
{
    // rotated_size takes one from each side before turning, so 101 × 51 becomes 100 × 50. A
    // quarter turn swaps that to 50 × 100, and 0 degrees keeps 100 × 50.
    const GfxSizeF quarter = GfxBitmap::rotated_size(101, 51, 90);
    EXPECT_NEAR(quarter.width, 50, 1e-3);
    EXPECT_NEAR(quarter.height, 100, 1e-3);
    const GfxSizeF none = GfxBitmap::rotated_size(101, 51, 0);
    EXPECT_EQ(none.width, 100);
    EXPECT_EQ(none.height, 50);
}

void rotated_bitmap_pixels()
{
    // A 4 × 2 picture of eight colours, turned 90 degrees into a 2 × 4 bitmap.
    GfxBitmap source;
    source.create(4, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Red is 60 × x (0, 60, 120 or 180), green is 200 × y (0 or 200) and blue is 0x40, so
            // all eight pixels differ and each can be found again after the turn.
            source.set_pixel(
                x, y, 0xFF000000U | static_cast<Argb>((x * 60) << 16) | static_cast<Argb>((y * 200) << 8) | 0x40U);
        }
    }
    GfxBitmap turned;
    // Nearest neighbour copies pixels without blending, so each one can be compared exactly after
    // the turn.
    ASSERT_TRUE(source.rotate_into(90, turned, std::nullopt, InterpolationMode::NearestNeighbor, GfxSizeF{2, 4}));
    ASSERT_EQ(turned.width(), 2U);
    ASSERT_EQ(turned.height(), 4U);
    // QTransform applies the last call first. A point is shifted by (−1, 1), then by (−1, −2),
    // turned 90 degrees as (x, y) → (−y, x), and shifted by (1, 2). Source centre (0.5, 0.5)
    // therefore lands at (1.5, 0.5), which is pixel (1, 0) of the 2 × 4 result.
    QTransform matrix; // the same steps the operation takes
    matrix.translate(1, 2);
    matrix.rotate(90);
    matrix.translate(-1, -2);
    matrix.translate(-1, 1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const QPointF centre = matrix.map(QPointF(x + 0.5, y + 0.5));
            const int tx = static_cast<int>(std::floor(centre.x()));
            const int ty = static_cast<int>(std::floor(centre.y()));
            EXPECT_EQ(turned.pixel(tx, ty), source.pixel(x, y))
                << "source " << x << "," << y << " → " << tx << "," << ty;
        }
    }
    EXPECT_EQ(turned.horizontal_resolution(), source.horizontal_resolution());
    // Without a size: the rotated rectangle's, here (2 − 1) × (4 − 1) … of a 4 × 2 source: 1 × 3.
    GfxBitmap sized;
    // With no size given, the result matches rotated_size: 4 × 2 loses one from each side to 3 ×
    // 1, which turns into 1 × 3.
    ASSERT_TRUE(source.rotate_into(90, sized));
    EXPECT_EQ(sized.width(), 1U);
    EXPECT_EQ(sized.height(), 3U);
    // A size no bitmap can have is refused before anything is made.
    GfxBitmap refused;
    // A NaN width is rejected with status 2, and refused is left without an object.
    EXPECT_FALSE(source.rotate_into(90, refused, std::nullopt, std::nullopt, GfxSizeF{std::nanf(""), 4}));
    EXPECT_EQ(GfxLastStatus, 2);
    EXPECT_FALSE(refused.has_object());
    // A background colour fills what the picture does not cover.
    GfxBitmap padded;
    // A 45-degree turn inside 8 × 8 leaves the corners uncovered, so (0, 0) takes the given
    // background colour.
    ASSERT_TRUE(source.rotate_into(45, padded, 0xFF123456, std::nullopt, GfxSizeF{8, 8}));
    EXPECT_EQ(padded.pixel(0, 0), 0xFF123456);
}

// gtest finds this PrintTo by argument-dependent lookup and prints the row's name, rather than its
// raw bytes, when it reports a parameter.
void PrintTo(const EdgeCase &row, std::ostream *out)
{
    *out << row.name;
}

// Each table row becomes one instance of Holds, which only runs that row's check.
class GfxEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(GfxEdgeCases, Holds)
{
    GetParam().check();
}

// The generator makes each row's name the test name, so a failure reads as
// Table/GfxEdgeCases.Holds/ followed by that name. The names must therefore stay unique and be
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, GfxEdgeCases,
                         ::testing::Values(EdgeCase{"DeletingTwiceReturnsFalseTheSecondTime", delete_twice},
                                           EdgeCase{"RoundRectanglePercentageClampsTo1And100", percentage_clamps},
                                           EdgeCase{"FullPercentageOn20By10IsAnEllipse", full_percentage_is_an_ellipse},
                                           EdgeCase{"RotationAboutAPointKeepsItForBothOrders", rotation_about_point},
                                           EdgeCase{"SavingDefaultsToBmpForFilesAndOwnFormatForBytes", saving_defaults},
                                           EdgeCase{"PngGifBmpJpegRoundTrips", round_trips},
                                           EdgeCase{"MissingFontFamilyFailsWithStatus14AndNoFont", missing_font_family},
                                           EdgeCase{"FamilyListOfNoneGivesZeroAndStatus2", family_list_of_nothing},
                                           EdgeCase{"RotatedRectangleSizes", rotated_sizes},
                                           EdgeCase{"RotatedBitmapPixelsLandWhereTheMatrixSays",
                                                    rotated_bitmap_pixels}),
                         [](const ::testing::TestParamInfo<EdgeCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace lorvane::gfx::test
