/*
 * Tests the caption logic of a themed window without any real window: the layout of the button
 * strip, hit testing, the resize zones along the edges, and the handlers that turn mouse events
 * into lists of effects. Each handler takes a CaptionState, and most also take an EngineHit that
 * holds the last hit position. A handler may change the state, and it returns Effects such as
 * draws, timer starts and stops, drags, resizes and actions, which the tests compare exactly. The
 * fade tests advance the animation by calling on_timer by hand, one step per call.
 */
#include "skin/caption_logic.h"

#include <gtest/gtest.h>

namespace lorvane::skin {
namespace {

using Kind = CaptionEffect::Kind;

// Builds the optional minimise and maximise boxes plus close, then lays them out against the
// client width. The defaults are 330 by 186 and not resizable, and the tests change only what they
// need.
CaptionState themed(bool has_min, bool has_max, int width = 330, int height = 186, bool resizable = false)
{
    CaptionState state;
    state.strip = make_caption_strip(has_min, has_max);
    state.client_width = width;
    state.client_height = height;
    state.resizable = resizable;
    layout_caption_buttons(state.strip, width);
    return state;
}

// The centre of button `position` (1-based).
std::pair<int, int> centre_of(const CaptionState &state, int position)
{
    // Positions are 1-based, as in hit tests and effects, so position 1 reads buttons[0]. Position
    // 0 stands for no button and must not be passed here.
    const ButtonRect &r = state.strip.buttons[static_cast<std::size_t>(position - 1)].rect;
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// A position of -1 matches an effect of the given kind at any position.
bool has(const Effects &effects, Kind kind, int position = -1)
{
    for (const CaptionEffect &e : effects) {
        if (e.kind == kind && (position < 0 || e.position == position)) {
            return true;
        }
    }
    return false;
}

TEST(CaptionStrip, WidthsAndLayoutByTheBoxesTheWindowHas)
{
    struct Case {
        bool has_min;
        bool has_max;
        int strip_width;
        std::vector<int> offsets; // button x - strip_x
        std::vector<int> widths;
    };
    // Close is 40 wide and each minimise or maximise box is 26 wide, taking 27 of the strip with
    // its gap, so the strip widths are 41, 68 and 95. With both boxes, strip_x = 330 - 95 + 1 =
    // 236 and the buttons start at 238, 265 and 292.
    const Case cases[] = {
        {false, false, 41, {2}, {40}},
        {true, false, 68, {2, 29}, {26, 40}},
        {true, true, 95, {2, 29, 56}, {26, 26, 40}},
    };
    for (const Case &c : cases) {
        CaptionState state = themed(c.has_min, c.has_max, 330);
        SCOPED_TRACE(c.strip_width);
        EXPECT_EQ(state.strip.strip_width, c.strip_width);
        EXPECT_EQ(state.strip.strip_x, 330 - c.strip_width + 1);
        EXPECT_EQ(state.strip.strip_height, 22);
        ASSERT_EQ(state.strip.buttons.size(), c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_EQ(state.strip.buttons[i].rect.x - state.strip.strip_x, c.offsets[i]);
            EXPECT_EQ(state.strip.buttons[i].rect.width, c.widths[i]);
            EXPECT_EQ(state.strip.buttons[i].rect.y, 1);
            EXPECT_EQ(state.strip.buttons[i].rect.height, 18);
        }
        EXPECT_EQ(state.strip.buttons.back().kind, CaptionButtonKind::Close);
    }
    // Only close: strip_x = width - 40, and the close rectangle reaches two pixels past the
    // client area.
    const CaptionState only_close = themed(false, false, 330);
    EXPECT_EQ(only_close.strip.strip_x, 290);
    const ButtonRect &close = only_close.strip.buttons[0].rect;
    // 290 + 2 + 40 = 332.
    EXPECT_EQ(close.x + close.width, 332);
}

TEST(CaptionStrip, HitTestIsStrictAndBoundedByTheBand)
{
    const CaptionState state = themed(true, true, 330); // strip_x 236; buttons at 238, 265, 292
    const CaptionStrip &strip = state.strip;
    struct Case {
        int x;
        int y;
        int hit;
    };
    // A point hits a button only when x > rect.x and x < rect.x + width, and likewise y > 1 and y
    // < 19. For button 1 at 238 with width 26, x from 239 to 263 hits, while both 238 and 264
    // miss. The first column of each later button, 265 and 292, also hits nothing.
    const Case cases[] = {
        {239, 2, 1},  {238, 5, 0},  {263, 5, 1},  {264, 5, 0},  {265, 5, 0},  {266, 5, 2},
        {290, 10, 2}, {291, 10, 0}, {292, 10, 0}, {293, 10, 3}, {331, 10, 3}, {239, 1, 0},
        {239, 18, 1}, {239, 19, 0}, {235, 10, 0}, {300, -1, 0}, {300, 23, 0}, {300, 30, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(caption_hit_test(strip, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    // The position is 1-based: maximise is second when both boxes exist, and 0 means the strip has
    // no maximise box.
    EXPECT_EQ(find_maximise_button(strip), 2);
    EXPECT_EQ(find_maximise_button(themed(false, false).strip), 0);
}

TEST(ResizeZones, TableEdgesForPressAndMove)
{
    const int w = 300;
    const int h = 200;
    struct Case {
        int x;
        int y;
        ResizeZone press;
        ResizeZone move;
    };
    // At 300 by 200 the edge bands are x 0..3, x 297..299, y 0..3 and y 197..199. Each corner is
    // an 11-pixel square, with x or y up to 10 or from 290 or 190. So (10,10) is TopLeft although
    // it touches no border, while (0,11) is plain Left. Press and move give the same zone in every
    // row.
    const Case cases[] = {
        {0, 11, ResizeZone::Left, ResizeZone::Left},
        {3, 11, ResizeZone::Left, ResizeZone::Left},
        {4, 50, ResizeZone::None, ResizeZone::None},
        {0, 10, ResizeZone::TopLeft, ResizeZone::TopLeft}, // y 10 is a corner for both
        {0, 189, ResizeZone::Left, ResizeZone::Left},
        {0, 190, ResizeZone::BottomLeft, ResizeZone::BottomLeft},
        {297, 11, ResizeZone::Right, ResizeZone::Right},
        {296, 50, ResizeZone::None, ResizeZone::None},
        {11, 0, ResizeZone::Top, ResizeZone::Top},
        {11, 3, ResizeZone::Top, ResizeZone::Top},
        {10, 3, ResizeZone::TopLeft, ResizeZone::TopLeft},
        {289, 0, ResizeZone::Top, ResizeZone::Top},
        {290, 0, ResizeZone::TopRight, ResizeZone::TopRight},
        {50, 197, ResizeZone::Bottom, ResizeZone::Bottom},
        {50, 196, ResizeZone::None, ResizeZone::None},
        {10, 10, ResizeZone::TopLeft, ResizeZone::TopLeft},
        {290, 10, ResizeZone::TopRight, ResizeZone::TopRight},
        {10, 190, ResizeZone::BottomLeft, ResizeZone::BottomLeft},
        {290, 190, ResizeZone::BottomRight, ResizeZone::BottomRight},
        {150, 100, ResizeZone::None, ResizeZone::None},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(press_zone(c.x, c.y, w, h), c.press) << c.x << "," << c.y;
        EXPECT_EQ(move_zone(c.x, c.y, w, h), c.move) << c.x << "," << c.y;
    }
}

TEST(CaptionFade, MovingFromOneButtonToTheNext)
{
    CaptionState state = themed(true, true);
    EngineHit engine;
    on_mouse_hover(state);
    const auto [x1, y1] = centre_of(state, 1);
    // The first move onto a button from a hovered strip asks for the timer, which the test then
    // drives by hand.
    Effects first = on_mouse_move(state, engine, x1, y1);
    EXPECT_TRUE(has(first, Kind::StartTimer));
    for (int tick = 0; tick < 8; ++tick) {
        on_timer(state);
    }
    // Eight ticks complete a fade, 30 per tick up to 240.
    EXPECT_EQ(state.fade_in.step, 8);

    const auto [x2, y2] = centre_of(state, 2);
    on_mouse_move(state, engine, x2, y2);
    EXPECT_EQ(engine.last_hit, 2);
    // Moving to another button starts its fade-in and fades the old one out from full. The first
    // tick draws button 2 at 30 and button 1 at 240 - 30 = 210, with the new button drawn first.
    Effects tick = on_timer(state);
    EXPECT_EQ(tick,
              (Effects{{Kind::DrawButton, 2, 30, ResizeZone::None}, {Kind::DrawButton, 1, 210, ResizeZone::None}}));
    for (int i = 2; i <= 8; ++i) {
        tick = on_timer(state);
    }
    EXPECT_EQ(tick,
              (Effects{{Kind::DrawButton, 2, 240, ResizeZone::None}, {Kind::DrawButton, 1, 0, ResizeZone::None}}));
    // Both fades over, the pointer still on the strip: later ticks draw nothing and go on.
    EXPECT_TRUE(on_timer(state).empty());
    EXPECT_EQ(state.hovered, 2);
}

TEST(CaptionFade, LeavingFadesOutAndThenStopsTheTimer)
{
    CaptionState state = themed(false, false);
    EngineHit engine;
    on_mouse_hover(state);
    const auto [x, y] = centre_of(state, 1);
    on_mouse_move(state, engine, x, y);
    for (int tick = 0; tick < 8; ++tick) {
        on_timer(state);
    }
    on_mouse_leave(state);
    EXPECT_EQ(state.hovered, 0);
    EXPECT_EQ(state.fade_out.button, 1);
    int stops = 0;
    int draws = 0;
    // Up to twelve ticks run, but the loop breaks at the first stop. The fade-out takes eight
    // ticks, each drawing button 1 once, and the eighth tick also stops the timer because the
    // pointer has left. In the previous test the pointer stays on the strip and the timer keeps
    // running.
    for (int tick = 0; tick < 12; ++tick) {
        for (const CaptionEffect &e : on_timer(state)) {
            stops += e.kind == Kind::StopTimer ? 1 : 0;
            draws += e.kind == Kind::DrawButton ? 1 : 0;
        }
        if (stops > 0) {
            EXPECT_EQ(tick, 7) << "the timer stops with the last fade-out step";
            break;
        }
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(draws, 8);
    EXPECT_FALSE(state.timer_running);
    EXPECT_EQ(state.fade_out.button, 0);
}

TEST(CaptionRelease, ActsOnTheButtonOfTheLastMoveOrPress)
{
    CaptionState state = themed(true, false);
    EngineHit engine;
    // Press below the band, move onto close, release there: close.
    on_button_press(state, engine, 100, 100);
    const auto [cx, cy] = centre_of(state, 2);
    on_mouse_move(state, engine, cx, cy);
    // The release acts on the engine's last hit, which the move onto close just set.
    Effects release = on_button_release(state, engine);
    ASSERT_EQ(release.size(), 1U);
    EXPECT_EQ(release[0].kind, Kind::Action);
    EXPECT_EQ(release[0].position, 2);
    // In a strip with minimise only, position 2 is close.
    EXPECT_EQ(caption_button_action(state, release[0].position), ButtonAction::Close);

    // Press on minimise (drawn pressed), move off the strip, release: nothing.
    const auto [mx, my] = centre_of(state, 1);
    Effects press = on_button_press(state, engine, mx, my);
    EXPECT_TRUE(has(press, Kind::DrawPressed, 1));
    EXPECT_FALSE(has(press, Kind::Drag));
    on_mouse_move(state, engine, 100, 100);
    // The move off the strip cleared the last hit, so the press on minimise leads to no action.
    EXPECT_TRUE(on_button_release(state, engine).empty());

    // The last hit is the engine's: a release in a window with fewer buttons ignores a
    // position it does not have.
    CaptionState other = themed(false, false);
    // last_hit belongs to EngineHit, not to the state, so the release checks it against this
    // window's strip, which has close only.
    engine.last_hit = 2;
    EXPECT_TRUE(on_button_release(other, engine).empty());
}

TEST(CaptionPress, NotResizableDragsFromTheBandOnly)
{
    CaptionState state = themed(false, false, 330, 186, false);
    EngineHit engine;
    // Without resizing, the drag band reaches y 25, past the 22-pixel strip height. Even the
    // corner point (2,2) drags instead of sizing.
    EXPECT_EQ(on_button_press(state, engine, 100, 10), (Effects{{Kind::Drag, 0, 0, ResizeZone::None}}));
    EXPECT_EQ(on_button_press(state, engine, 2, 2), (Effects{{Kind::Drag, 0, 0, ResizeZone::None}}));
    EXPECT_EQ(on_button_press(state, engine, 100, 25), (Effects{{Kind::Drag, 0, 0, ResizeZone::None}}));
    EXPECT_TRUE(on_button_press(state, engine, 100, 26).empty());
    // A double-click in the band of a window that is not resizable does nothing.
    EXPECT_TRUE(on_double_click(state, 10).empty());
    // No resize cursor on a move over a border either.
    const Effects move = on_mouse_move(state, engine, 0, 100);
    EXPECT_FALSE(has(move, Kind::Cursor));
}

TEST(CaptionPress, ResizableSizesFromTheBordersAndMaximisesOnDoubleClick)
{
    CaptionState state = themed(true, true, 300, 200, true);
    EngineHit engine;
    const Effects corner = on_button_press(state, engine, 1, 1);
    // Only back() is checked, because the press may put other effects before the Resize.
    EXPECT_EQ(corner.back(), (CaptionEffect{Kind::Resize, 0, 0, ResizeZone::TopLeft}));
    EXPECT_EQ(on_button_press(state, engine, 100, 12), (Effects{{Kind::Drag, 0, 0, ResizeZone::None}}));
    EXPECT_EQ(on_button_press(state, engine, 299, 100).back(), (CaptionEffect{Kind::Resize, 0, 0, ResizeZone::Right}));
    // Maximised: a press neither drags nor sizes.
    state.maximised = true;
    EXPECT_TRUE(on_button_press(state, engine, 100, 12).empty());
    state.maximised = false;
    // The double-click effect carries the maximise position. caption_button_action reads
    // state.maximised, so the same position maps to Maximise and then to Restore, flipping the
    // flag on each call.
    const Effects dbl = on_double_click(state, 10);
    ASSERT_EQ(dbl.size(), 1U);
    EXPECT_EQ(caption_button_action(state, dbl[0].position), ButtonAction::Maximise);
    EXPECT_TRUE(state.maximised);
    EXPECT_EQ(caption_button_action(state, dbl[0].position), ButtonAction::Restore);
    EXPECT_FALSE(state.maximised);
    // y 26 is below the drag band, so nothing maximises.
    EXPECT_TRUE(on_double_click(state, 26).empty());
    EXPECT_EQ(caption_button_action(state, 1), ButtonAction::Minimise);
    EXPECT_TRUE(state.minimised);
    EXPECT_EQ(caption_button_action(state, 0), ButtonAction::None);
    // 0 and 4 fall outside this three-button strip, so both give None and leave the state alone.
    EXPECT_EQ(caption_button_action(state, 4), ButtonAction::None);
}

} // namespace
} // namespace lorvane::skin
