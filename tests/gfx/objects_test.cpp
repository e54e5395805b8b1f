// Paths, regions, fonts, string formats and tooltips: the objects the drawing calls take.
#include "gfx/gfx.h" // the one include the skin uses

#include <QFont>
#include <QGuiApplication>
#include <QObject>

#include <gtest/gtest.h>

namespace lorvane::gfx::test {
namespace {

TEST(GfxPaths, FiguresKeepTheirTypesThroughReverseAndFlatten)
{
    GfxPath path;
    ASSERT_TRUE(path.create(FillMode::Winding));
    ASSERT_TRUE(path.add_line(0.0F, 0.0F, 10.0F, 0.0F));
    ASSERT_TRUE(path.add_line(10.0F, 0.0F, 10.0F, 10.0F)); // continues the figure from its end
    ASSERT_TRUE(path.set_marker());
    ASSERT_TRUE(path.add_line(20.0F, 20.0F, 30.0F, 20.0F)); // joined to the figure by a line
    // The first line gives two points, the second only one because it starts where the first
    // ended, and the third two more because it starts elsewhere, so 2 + 1 + 2 = 5.
    EXPECT_EQ(path.point_count(), 5);
    ASSERT_TRUE(path.close_figure());
    ASSERT_TRUE(path.add_rectangle(GfxRect{0, 0, 5, 5}));
    std::vector<GfxPointF> points;
    std::vector<std::uint8_t> types;
    // path_data returns the point count: the five points of the closed figure plus the rectangle's
    // four corners make 9.
    ASSERT_EQ(path.path_data(points, types), 9);
    // The marker flag sits on the point that was last when set_marker ran, (10, 10), and each
    // close flag sits on the last point of its figure.
    const std::vector<std::uint8_t> expected{kPathPointTypeStart,
                                             kPathPointTypeLine,
                                             kPathPointTypeLine | kPathPointTypePathMarker,
                                             kPathPointTypeLine,
                                             kPathPointTypeLine | kPathPointTypeCloseSubpath,
                                             kPathPointTypeStart,
                                             kPathPointTypeLine,
                                             kPathPointTypeLine,
                                             kPathPointTypeLine | kPathPointTypeCloseSubpath};
    EXPECT_EQ(types, expected);
    EXPECT_EQ(path.fill_mode(), FillMode::Winding);
    // The last point is the rectangle's fourth corner: corners run (0,0), (5,0), (5,5), (0,5).
    EXPECT_EQ(path.last_point().x, 0);
    EXPECT_EQ(path.last_point().y, 5);

    // Reversing turns the point order around, but a figure's close flag still ends up on the
    // path's final point.
    ASSERT_TRUE(path.reverse());
    const auto reversed = path.path_points();
    EXPECT_EQ(reversed.front().x, 0); // the rectangle's last point now comes first
    EXPECT_EQ(reversed.front().y, 5);
    EXPECT_EQ(path.path_types().back() & kPathPointTypeCloseSubpath, kPathPointTypeCloseSubpath);

    GfxPath curve;
    curve.create();
    curve.add_ellipse(0.0F, 0.0F, 100.0F, 50.0F);
    // Flattening replaces the ellipse's Bezier segments with straight lines, so no Bezier type is
    // left and more points are needed than the curve had.
    ASSERT_TRUE(curve.flatten());
    for (const std::uint8_t type : curve.path_types()) {
        EXPECT_NE(type & kPathPointTypeMask, kPathPointTypeBezier);
    }
    EXPECT_GT(curve.point_count(), 8);
    // (50, 25) is the ellipse's centre; (1, 1) lies inside its bounding box but outside the curve.
    EXPECT_TRUE(curve.is_visible_point(50.0F, 25.0F));
    EXPECT_FALSE(curve.is_visible_point(1.0F, 1.0F));
}

TEST(GfxPaths, WideningAndOutlinesFollowThePen)
{
    GfxPath line;
    line.create();
    line.add_line(0.0F, 10.0F, 100.0F, 10.0F);
    GfxPen pen;
    pen.create(0xFF000000, 6);
    // A 6-wide pen on the line at y = 10 covers y from 7 to 13, so 12 is on the outline and 14 is
    // not; the pen-aware bounds match that band.
    EXPECT_TRUE(line.is_outline_visible_point(50.0F, 12.0F, pen));
    EXPECT_FALSE(line.is_outline_visible_point(50.0F, 14.0F, pen));
    const GfxRectF bounds = line.world_bounds(nullptr, &pen);
    EXPECT_FLOAT_EQ(bounds.y, 7);
    EXPECT_FLOAT_EQ(bounds.height, 6);
    // After widening, the path is the stroke's outline, so a plain fill test now finds y = 12
    // inside it.
    ASSERT_TRUE(line.widen(pen));
    EXPECT_TRUE(line.is_visible_point(50.0F, 12.0F));
    QTransform shift = QTransform::fromTranslate(0, 100);
    // The transform moves the widened outline down by 100, so the point found at y = 12 is now at
    // y = 112.
    ASSERT_TRUE(line.transform(shift));
    EXPECT_TRUE(line.is_visible_point(50.0F, 112.0F));

    // Warping a square onto a parallelogram moves its corners there.
    GfxPath square;
    square.create();
    square.add_rectangle(GfxRectF{0, 0, 10, 10});
    // The three points receive the source rectangle's top-left, top-right and bottom-left corners;
    // the fourth follows as (20 + 5, 0 + 10) = (25, 10), giving bounds 25 wide and 10 high.
    ASSERT_TRUE(square.warp({{0, 0}, {20, 0}, {5, 10}}, GfxRectF{0, 0, 10, 10}));
    const auto warped = square.world_bounds();
    EXPECT_NEAR(warped.width, 25, 1e-3);
    EXPECT_NEAR(warped.height, 10, 1e-3);
}

TEST(GfxPaths, TextOutlinesFillWhereTheGlyphsAre)
{
    GfxFontFamily family;
    ASSERT_TRUE(family.create_generic_sans_serif());
    GfxPath text;
    text.create();
    ASSERT_TRUE(text.add_string("I", family, FontStyleBold, 40, GfxRectF{0, 0, 0, 0}));
    const GfxRectF bounds = text.world_bounds();
    // The capital's outline at an em size of 40 is checked to be taller than 20 and shorter than
    // the em itself.
    EXPECT_GT(bounds.height, 20);
    EXPECT_LT(bounds.height, 40);
    // The middle of the glyph's bounds falls on the vertical stroke of "I", so it must be filled.
    EXPECT_TRUE(text.is_visible_point(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2));
}

TEST(GfxRegions, CombineModesAndDataRoundTrip)
{
    GfxRegion region;
    ASSERT_TRUE(region.create(GfxRect{0, 0, 10, 10}));
    // Xor of x 0–10 and x 5–15 keeps 0–5 and 10–15 and drops the overlap, which explains the three
    // point checks below.
    ASSERT_TRUE(region.combine(GfxRect{5, 0, 10, 10}, CombineMode::Xor));
    EXPECT_TRUE(region.is_visible_point(2, 5));
    EXPECT_FALSE(region.is_visible_point(7, 5));
    EXPECT_TRUE(region.is_visible_point(12, 5));
    // With the identity transform, the scan rectangles cover exactly the region, so their areas
    // add to 5 × 10 + 5 × 10 = 100.
    const std::vector<GfxRect> scans = region.scans_i(QTransform());
    std::int64_t area = 0;
    for (const GfxRect &r : scans) {
        area += static_cast<std::int64_t>(r.width) * r.height;
    }
    EXPECT_EQ(area, 100);

    GfxRegion copy;
    ASSERT_TRUE(copy.create_from_data(region.data()));
    EXPECT_TRUE(copy.is_equal(region));
    // Bytes that are not region data are refused with status 2.
    EXPECT_FALSE(copy.create_from_data("garbage"));
    EXPECT_EQ(GfxLastStatus, 2);

    GfxRegion everything;
    everything.create();
    // A region created with no shape covers everything; excluding the square then leaves a hole
    // only there.
    EXPECT_TRUE(everything.is_infinite());
    ASSERT_TRUE(everything.combine(GfxRect{0, 0, 10, 10}, CombineMode::Exclude));
    EXPECT_FALSE(everything.is_visible_point(5, 5));
    EXPECT_TRUE(everything.is_visible_point(-1000, 5));
    ASSERT_TRUE(everything.set_empty());
    EXPECT_TRUE(everything.is_empty());
    // Combining the empty region with region by Complement leaves exactly region.
    ASSERT_TRUE(everything.combine(region, CombineMode::Complement)); // what region has that empty lacks
    EXPECT_TRUE(everything.is_equal(region));
}

TEST(GfxFonts, FamiliesFontsAndTheDefaultGuiFont)
{
    GfxFontFamily sans;
    ASSERT_TRUE(sans.create_generic_sans_serif());
    const std::uint16_t em = sans.em_height(FontStyleRegular);
    EXPECT_GT(em, 0);
    EXPECT_GT(sans.cell_ascent(FontStyleRegular), 0);
    // The line spacing may be one unit less than ascent plus descent.
    EXPECT_GE(sans.line_spacing(FontStyleRegular),
              sans.cell_ascent(FontStyleRegular) + sans.cell_descent(FontStyleRegular) - 1);
    // A family found by name, through its GBK and its UTF-16 spelling.
    GfxFontFamily by_name;
    ASSERT_TRUE(by_name.create(sans.name()));
    GfxFontFamily by_utf16;
    ASSERT_TRUE(by_utf16.create_utf16(sans.name_utf16()));
    EXPECT_EQ(by_utf16.name(), sans.name());

    GfxFont font;
    ASSERT_TRUE(font.create(sans.name(), 12, FontStyleBold | FontStyleItalic, GfxUnit::Point));
    EXPECT_FLOAT_EQ(font.size(), 12);
    EXPECT_EQ(font.style(), FontStyleBold | FontStyleItalic);
    EXPECT_EQ(font.unit(), GfxUnit::Point);
    // 12 points at 96 dpi are 16 pixels of em; the line is somewhat more.
    const float height = font.height_given_dpi(96);
    EXPECT_GT(height, 16);
    EXPECT_LT(height, 30);
    GfxFontFamily family;
    ASSERT_TRUE(font.family(family));
    EXPECT_EQ(family.name(), sans.name());
    // A size of 0 is refused with status 2.
    EXPECT_FALSE(font.create(sans, 0));
    EXPECT_EQ(GfxLastStatus, 2);

    GfxFont gui;
    ASSERT_TRUE(gui.create_default_gui_font());
    GfxFontFamily gui_family;
    gui.family(gui_family);
    // The default GUI font takes its family from QGuiApplication's font and is measured in World
    // units.
    EXPECT_EQ(gui_family.name(), QGuiApplication::font().family().toStdString());
    EXPECT_GT(gui.size(), 0);
    EXPECT_EQ(gui.unit(), GfxUnit::World);
}

TEST(GfxStringFormats, SettingsReadBack)
{
    GfxStringFormat format;
    ASSERT_TRUE(format.create_generic_typographic());
    EXPECT_EQ(format.flags(), 0x6004);
    ASSERT_TRUE(format.set_align(StringAlignment::Center));
    EXPECT_EQ(format.align(), StringAlignment::Center);
    // 3 is not an accepted alignment value, so it is refused with status 2.
    EXPECT_FALSE(format.set_line_align(static_cast<StringAlignment>(3)));
    EXPECT_EQ(GfxLastStatus, 2);
    ASSERT_TRUE(format.set_tab_stops(4, {10, 20}));
    float offset = 0;
    std::vector<float> tabs;
    ASSERT_TRUE(format.tab_stops(offset, tabs));
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(tabs, (std::vector<float>{10, 20}));
    // A list of 33 ranges is refused with status 11.
    EXPECT_FALSE(format.set_measurable_character_ranges(std::vector<CharacterRange>(33)));
    EXPECT_EQ(GfxLastStatus, 11);
    GfxStringFormat copy;
    // The clone carries the two tab stops set above.
    ASSERT_TRUE(format.clone(copy));
    EXPECT_EQ(copy.tab_stop_count(), 2);
}

TEST(GfxToolTips, ToolsAnswerForTheirRectangles)
{
    QObject owner;
    GfxToolTip tips;
    // Tools can only be added once create has given the tooltip an owner.
    EXPECT_FALSE(tips.add_tool(1, QRect(0, 0, 10, 10), "x")); // not created yet
    ASSERT_TRUE(tips.create(&owner));
    ASSERT_TRUE(tips.add_tool(1, QRect(0, 0, 26, 18), "\xD7\xEE\xD0\xA1\xBB\xAF")); // 最小化
    // Tool 2 has no text of its own; its text comes from the supplier when it is asked for, so the
    // supplier may be set afterwards.
    ASSERT_TRUE(tips.add_tool_with_supplied_text(2, QRect(26, 0, 38, 18)));
    tips.set_text_supplier([](std::uint32_t id) { return id == 2 ? Text("\xB9\xD8\xB1\xD5") : Text(); }); // 关闭
    // tool_at returns the id of the tool whose rectangle holds the point; (30, 5) lies inside tool
    // 2's rectangle, which starts at x 26.
    EXPECT_EQ(tips.tool_at(QPoint(5, 5)), 1U);
    EXPECT_EQ(tips.text(1), "\xD7\xEE\xD0\xA1\xBB\xAF");
    EXPECT_EQ(tips.tool_at(QPoint(30, 5)), 2U);
    EXPECT_EQ(tips.text(2), "\xB9\xD8\xB1\xD5");
    EXPECT_FALSE(tips.tool_at(QPoint(100, 5)).has_value());
    // Moving tool 1 below y 20 leaves (5, 5) outside every tool, so nothing is found there.
    ASSERT_TRUE(tips.set_tool_rect(1, QRect(0, 20, 5, 5)));
    EXPECT_FALSE(tips.tool_at(QPoint(5, 5)).has_value());
    ASSERT_TRUE(tips.set_background_colour(0x00FFE0C0)); // COLORREF: blue FF, green E0, red C0
    EXPECT_EQ(tips.background_colour(), QColor(0xC0, 0xE0, 0xFF));
    ASSERT_TRUE(tips.delete_tool(2));
    // A tool that was already deleted cannot be deleted again.
    EXPECT_FALSE(tips.delete_tool(2));
    // The window handle is the owner passed to create.
    EXPECT_EQ(tips.window_handle(), &owner);
}

} // namespace
} // namespace lorvane::gfx::test
