/*
 * Builds the caption button strip's geometry and turns pointer and timer events into ordered
 * CaptionEffect lists, without touching a widget. The strip is sized once by make_caption_strip
 * and placed by layout_caption_buttons before any hit test. The handlers share one CaptionState
 * per window and one EngineHit across windows: moves and presses write last_hit, and release turns
 * it into an Action. Hover fades advance one step per on_timer call.
 */
#include "skin/caption_logic.h"

namespace lorvane::skin {
namespace {

constexpr int kCloseWidth = 38;
constexpr int kBoxWidth = 26;
constexpr int kButtonHeight = 18;
constexpr int kButtonStep = 27;
constexpr int kCloseLayoutWidth = 40;
constexpr int kFadeSteps = 8;
constexpr int kFadeAlphaStep = 30;

CaptionEffect effect(CaptionEffect::Kind kind, int position = 0, int alpha = 0)
{
    return CaptionEffect{kind, position, alpha, ResizeZone::None};
}

CaptionEffect zone_effect(CaptionEffect::Kind kind, ResizeZone zone)
{
    return CaptionEffect{kind, 0, 0, zone};
}

// The zone table; `edge` is the first coordinate an edge zone accepts past a corner (11).
ResizeZone zone_of(int x, int y, int w, int h, bool press)
{
    // Edge zones are tested before corners and stop 10 px short of each end, so the 10 px corner
    // squares catch what the 3 px edges leave. In a 400 x 300 area, (2, 150) is Left, (2, 290)
    // fails y < 290 and falls to BottomLeft, and (7, 50) is None.
    const int b = kBorderWidth;
    const bool y_past_corner = press ? y >= 11 : y > 10;
    const bool x_past_corner = press ? x >= 11 : x > 10;
    if (x <= b && y_past_corner && y < h - 10) {
        return ResizeZone::Left;
    }
    if (x >= w - b && y_past_corner && y < h - 10) {
        return ResizeZone::Right;
    }
    if (x_past_corner && y <= b && x < w - 10) {
        return ResizeZone::Top;
    }
    if (x_past_corner && y >= h - b && x < w - 10) {
        return ResizeZone::Bottom;
    }
    if (x <= 10 && y <= 10) {
        return ResizeZone::TopLeft;
    }
    if (x >= w - 10 && y <= 10) {
        return ResizeZone::TopRight;
    }
    if (x <= 10 && y >= h - 10) {
        return ResizeZone::BottomLeft;
    }
    if (x >= w - 10 && y >= h - 10) {
        return ResizeZone::BottomRight;
    }
    return ResizeZone::None;
}

} // namespace

CaptionStrip make_caption_strip(bool has_min_box, bool has_max_box)
{
    CaptionStrip strip;
    if (has_min_box) {
        strip.buttons.push_back({CaptionButtonKind::Minimise, kBoxWidth, kButtonHeight, {}});
    }
    if (has_max_box) {
        strip.buttons.push_back({CaptionButtonKind::Maximise, kBoxWidth, kButtonHeight, {}});
    }
    strip.buttons.push_back({CaptionButtonKind::Close, kCloseWidth, kButtonHeight, {}});
    int widths = 0;
    for (const CaptionButton &button : strip.buttons) {
        widths += button.width;
    }
    // One pixel between neighbours plus three of margin: minimise, maximise and close give 26 + 26
    // + 38 + 2 + 3 = 95, and close alone gives 38 + 0 + 3 = 41.
    strip.strip_width = widths + static_cast<int>(strip.buttons.size()) - 1 + 3;
    strip.strip_height = kStripHeight;
    strip.strip_y = 0;
    return strip;
}

void layout_caption_buttons(CaptionStrip &strip, int client_width)
{
    // With a 400-wide client and a 95-wide strip, strip_x is 306 and the buttons start at 308, 335
    // and 362. They are 27 apart whatever the picture widths, and close is laid out 40 wide rather
    // than 38.
    strip.strip_x = client_width - strip.strip_width + 1;
    strip.strip_height = kStripHeight;
    for (std::size_t i = 0; i < strip.buttons.size(); ++i) {
        CaptionButton &button = strip.buttons[i];
        const bool close = button.kind == CaptionButtonKind::Close;
        button.rect = {strip.strip_x + 2 + kButtonStep * static_cast<int>(i), strip.strip_y + 1,
                       close ? kCloseLayoutWidth : kBoxWidth, kButtonHeight};
    }
}

int caption_hit_test(const CaptionStrip &strip, int x, int y)
{
    // With that layout, x = 308 lies on the first button's edge and hits nothing, while (309, 2)
    // returns 1.
    if (x < strip.strip_x || y < strip.strip_y || y > strip.strip_y + kStripHeight) {
        return 0;
    }
    for (std::size_t i = 0; i < strip.buttons.size(); ++i) {
        if (strip.buttons[i].rect.strictly_contains(x, y)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int find_maximise_button(const CaptionStrip &strip)
{
    for (std::size_t i = 0; i < strip.buttons.size(); ++i) {
        if (strip.buttons[i].kind == CaptionButtonKind::Maximise) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

ResizeZone press_zone(int x, int y, int width, int height)
{
    return zone_of(x, y, width, height, true);
}

ResizeZone move_zone(int x, int y, int width, int height)
{
    return zone_of(x, y, width, height, false);
}

Effects on_mouse_move(CaptionState &state, EngineHit &engine, int x, int y)
{
    using Kind = CaptionEffect::Kind;
    Effects effects;
    if (!state.pointer_inside) {
        effects.push_back(effect(Kind::TrackPointer));
    }
    if (!state.has_caption) {
        return effects;
    }
    const CaptionStrip &strip = state.strip;
    // The band reaches 2 px left of the strip. Leaving it only clears timer_running; on_timer
    // emits StopTimer once the fade-out is over.
    const bool in_strip =
        x >= strip.strip_x - 2 && x <= strip.strip_x + strip.strip_width && y >= 0 && y <= kStripHeight;
    if (in_strip) {
        if (!state.timer_running) {
            effects.push_back(effect(Kind::StartTimer));
        }
        state.timer_running = true;
    } else {
        state.timer_running = false;
    }
    // on_button_release reads this value, so moving off a button before releasing sets it to 0 and
    // no Action follows.
    engine.last_hit = caption_hit_test(strip, x, y);
    if (state.hovered >= 1 && engine.last_hit != state.hovered) {
        // An unfinished fade-out of another button is cut short by drawing that button at alpha 0,
        // because fade_out is taken over by the button just left.
        if (state.fade_out.step < kFadeSteps && state.fade_out.button >= 1) {
            effects.push_back(effect(Kind::DrawButton, state.fade_out.button, 0));
        }
        state.fade_out = {state.hovered, 0};
    }
    if (engine.last_hit >= 1 && engine.last_hit != state.hovered) {
        state.fade_in = {engine.last_hit, 0};
    }
    state.hovered = engine.last_hit;
    if (!state.maximised && state.resizable) {
        effects.push_back(zone_effect(Kind::Cursor, move_zone(x, y, state.client_width, state.client_height)));
    }
    return effects;
}

Effects on_timer(CaptionState &state)
{
    using Kind = CaptionEffect::Kind;
    Effects effects;
    if (state.fade_in.button >= 1 && state.fade_in.step < kFadeSteps) {
        ++state.fade_in.step;
        // Fade-in alpha climbs 30, 60 … 240, and fade-out falls 210, 180 … 0, so both end after
        // eight ticks.
        effects.push_back(effect(Kind::DrawButton, state.fade_in.button, kFadeAlphaStep * state.fade_in.step));
    }
    if (state.fade_out.button >= 1 && state.fade_out.step < kFadeSteps) {
        ++state.fade_out.step;
        effects.push_back(effect(Kind::DrawButton, state.fade_out.button,
                                 kFadeSteps * kFadeAlphaStep - kFadeAlphaStep * state.fade_out.step));
    }
    // The timer stops only when the pointer has left the window or the strip band and the fade-out
    // has finished or never began. hovered and both fades are then reset, so the next hover starts
    // clean.
    const bool pointer_gone = !state.pointer_inside || !state.timer_running;
    const bool fade_out_over = state.fade_out.step > kFadeSteps - 1 || state.fade_out.button == 0;
    if (pointer_gone && fade_out_over) {
        state.timer_running = false;
        effects.push_back(effect(Kind::StopTimer));
        state.hovered = 0;
        state.fade_in = {};
        state.fade_out = {};
    }
    return effects;
}

void on_mouse_hover(CaptionState &state)
{
    state.pointer_inside = true;
}

Effects on_mouse_leave(CaptionState &state)
{
    Effects effects;
    state.pointer_inside = false;
    if (state.has_caption && state.hovered >= 1) {
        // If neither fade has finished, the older fade-out button snaps back to alpha 0 and the
        // fade-in is dropped, so only the button being left keeps fading.
        if (state.fade_out.step <= kFadeSteps - 1 && state.fade_in.step < kFadeSteps) {
            if (state.fade_out.button >= 1) {
                effects.push_back(effect(CaptionEffect::Kind::DrawButton, state.fade_out.button, 0));
            }
            state.fade_in = {};
        }
        state.fade_out = {state.hovered, 0};
        state.hovered = 0;
    }
    return effects;
}

Effects begin_drag_or_size(CaptionState &state, int x, int y)
{
    using Kind = CaptionEffect::Kind;
    const CaptionStrip &strip = state.strip;
    // Presses at y 0 to 2 over the strip fall through, so those rows still drag or size the
    // window.
    if (x >= strip.strip_x && x <= strip.strip_x + strip.strip_width && y > 2 && y <= kStripHeight) {
        return {}; // on the buttons
    }
    if (!state.has_caption) {
        return {};
    }
    // Border zones win over dragging: a press at (2, 20) under a 25-pixel caption resizes from
    // Left rather than moving the window.
    if (state.resizable) {
        const ResizeZone zone = press_zone(x, y, state.client_width, state.client_height);
        if (zone != ResizeZone::None) {
            return {zone_effect(Kind::Cursor, zone), zone_effect(Kind::Resize, zone)};
        }
    }
    if (y <= state.caption_height) {
        return {effect(Kind::Drag)};
    }
    return {};
}

Effects on_button_press(CaptionState &state, EngineHit &engine, int x, int y)
{
    Effects effects;
    // Clearing fade_in.button stops on_timer from brightening the pressed button further.
    state.fade_in.button = 0;
    if (!state.has_caption) {
        return effects;
    }
    // A maximised or minimised window neither drags nor sizes, but its buttons still take the
    // press. Any drag or resize effects come before DrawPressed.
    if (!state.maximised && !state.minimised) {
        effects = begin_drag_or_size(state, x, y);
    }
    engine.last_hit = caption_hit_test(state.strip, x, y);
    if (engine.last_hit >= 1) {
        effects.push_back(effect(CaptionEffect::Kind::DrawPressed, engine.last_hit));
    }
    return effects;
}

Effects on_button_release(const CaptionState &state, const EngineHit &engine)
{
    const int count = static_cast<int>(state.strip.buttons.size());
    // last_hit may come from any themed window, so it is bounded by this strip's button count.
    if (state.has_caption && engine.last_hit >= 1 && engine.last_hit <= count) {
        return {effect(CaptionEffect::Kind::Action, engine.last_hit)};
    }
    return {};
}

Effects on_double_click(const CaptionState &state, int y)
{
    // With minimise, maximise and close, this yields Action 2, the same as clicking the maximise
    // button. Without a maximise box, nothing happens.
    if (y <= state.caption_height && state.resizable) {
        if (const int maximise = find_maximise_button(state.strip); maximise >= 1) {
            return {effect(CaptionEffect::Kind::Action, maximise)};
        }
    }
    return {};
}

ButtonAction caption_button_action(CaptionState &state, int position)
{
    if (position < 1 || position > static_cast<int>(state.strip.buttons.size())) {
        return ButtonAction::None;
    }
    switch (state.strip.buttons[static_cast<std::size_t>(position - 1)].kind) {
    case CaptionButtonKind::Close:
        return ButtonAction::Close;
    case CaptionButtonKind::Maximise:
        // Restore clears minimised as well, while Minimise leaves maximised as it is.
        if (state.maximised) {
            state.minimised = false;
            state.maximised = false;
            return ButtonAction::Restore;
        }
        state.maximised = true;
        return ButtonAction::Maximise;
    case CaptionButtonKind::Minimise:
        state.minimised = true;
        return ButtonAction::Minimise;
    }
    return ButtonAction::None;
}

} // namespace lorvane::skin
