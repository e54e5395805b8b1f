/*
 * Draws the parts of themed controls (buttons, check and radio boxes, edits, combo and spin parts,
 * track and progress bars, header sections, panels and tabs) onto a gfx graphics target. Most
 * painters take a box in the target's coordinates, the control's state and the painter colours,
 * and stack fills, gradients and strokes, many of them translucent, so what lies beneath shows
 * through. Shapes for outlines are built on the box shrunk by one pixel, while square fills cover
 * the whole box. The hot and pressed accent gradients are shared by several painters. Nothing is
 * kept between calls; the order of steps inside each painter decides what overlays what.
 */
#include "skin/skin_painters.h"

#include "skin/skin_shapes.h"

#include <cmath>

namespace lorvane::skin {
namespace {

constexpr gfx::Argb kWhite = argb(255, 255, 255, 255);
// Opaque, so a disabled face or thumb hides whatever lies beneath it, unlike the translucent
// enabled looks.
constexpr gfx::Argb kSilver = argb(255, 192, 192, 192);
constexpr gfx::Argb kGlow = argb(255, 34, 202, 221); // the focus glow's own cyan

// The box unchanged, for fills meant to cover every pixel of it; outline shapes use rounded_box
// instead.
gfx::GfxRectF gfx_box(const QRectF &r)
{
    return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
            static_cast<float>(r.height())};
}

// The rounded rectangle of a part whose box is `r`: the composition's four-arc shape over
// (x, y, width - 1, height - 1), so that its 1-pixel outline lies on the box's edge pixels.
void rounded_in(gfx::GfxPath &path, const QRectF &r, float corner)
{
    rounded_rectangle(path, static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width() - 1),
                      static_cast<float>(r.height() - 1), corner);
}
// A box (4, 4, 20, 10) becomes (4, 4, 19, 9).
gfx::GfxRectF rounded_box(const QRectF &r)
{
    return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width() - 1),
            static_cast<float>(r.height() - 1)};
}

// The square-cornered counterpart of rounded_in, for frames without rounded corners.
void rectangle_in(gfx::GfxPath &path, const QRectF &r)
{
    path.create();
    path.add_rectangle(rounded_box(r));
}

// Covers the whole box, corners included, unlike a fill of a rounded_in shape.
void fill_box(gfx::GfxGraphics &graphics, const QRectF &r, gfx::Argb colour)
{
    gfx::GfxSolidBrush brush;
    brush.create(colour);
    graphics.fill_rectangle(brush, gfx_box(r));
}

// A linear gradient over `r`: top to bottom, or left to right when not `downwards`.
void fill_gradient(gfx::GfxGraphics &graphics, const gfx::GfxPath &path, const QRectF &r, bool downwards,
                   gfx::Argb from, gfx::Argb to)
{
    const auto x = static_cast<float>(r.x());
    const auto y = static_cast<float>(r.y());
    // The end lies at least one unit from the start, so a box of zero height or width still gives
    // the brush two distinct points; Clamp holds the end colours beyond them.
    const gfx::GfxPointF end = downwards ? gfx::GfxPointF{x, y + static_cast<float>(std::max(r.height(), 1.0))}
                                         : gfx::GfxPointF{x + static_cast<float>(std::max(r.width(), 1.0)), y};
    gfx::GfxLinearGradientBrush brush;
    brush.create(gfx::GfxPointF{x, y}, end, from, to, gfx::WrapMode::Clamp);
    graphics.fill_path(brush, path);
}

// A soft glow of widening strokes along a shape (1.5, 3, 4.5 pixels for three passes).
void glow(gfx::GfxGraphics &graphics, const gfx::GfxPath &shape, gfx::Argb colour, int passes)
{
    // Widest stroke first; the passes overlap near the shape, so the translucent colour builds up
    // most along the outline and thins outward. With 2 passes the widths are 3 then 1.5.
    for (int pass = passes; pass >= 1; --pass) {
        stroke_solid(graphics, shape, colour, static_cast<float>(pass) * 1.5F);
    }
}

// The hot and pressed looks the small parts share with the push button.
void fill_hot(gfx::GfxGraphics &graphics, const gfx::GfxPath &shape, const QRectF &r, const PainterColours &colours)
{
    fill_gradient(graphics, shape, r, true, with_alpha(colours.accent, 60), with_alpha(colours.accent, 10));
}
void fill_pressed(gfx::GfxGraphics &graphics, const gfx::GfxPath &shape, const QRectF &r, const PainterColours &colours)
{
    // Ends on translucent white instead of the faint accent, which is what sets a press apart from
    // the hot look sharing its top colour.
    fill_gradient(graphics, shape, r, true, with_alpha(colours.accent, 60), argb(100, 255, 255, 255));
}

} // namespace

void paint_disabled_face(gfx::GfxGraphics &graphics, const QRectF &box)
{
    // The whole box, corners included, becomes opaque silver first, so the face and outline drawn
    // next never mix with what lies behind the control.
    fill_box(graphics, box, kSilver);
    gfx::GfxPath shape;
    rounded_in(shape, box, 5);
    const gfx::GfxRectF r = rounded_box(box);
    gfx::GfxLinearGradientBrush face;
    const gfx::Argb light = argb(50, 255, 255, 255);
    face.create(gfx::GfxPointF{r.x, r.y}, gfx::GfxPointF{r.x, r.y + std::max(r.height, 1.0F)}, light, light,
                gfx::WrapMode::Clamp);
    // The three stops replace the two equal colours given to create: light at top and bottom, a
    // faint black halfway down.
    face.set_preset_blend({light, argb(10, 0, 0, 0), light}, {0.0F, 0.5F, 1.0F});
    graphics.fill_path(face, shape);
    stroke_solid(graphics, shape, argb(80, 0, 0, 0));
}

void paint_push_button(gfx::GfxGraphics &graphics, const QRectF &box, const ControlState &state,
                       const PainterColours &colours)
{
    gfx::GfxPath shape;
    rounded_in(shape, box, 5);
    const QRectF r(box.x(), box.y(), box.width() - 1, box.height() - 1);
    // Laid before the enabled test; a disabled button then covers it with the opaque silver face.
    fill_solid(graphics, shape, argb(120, 255, 255, 255));
    if (!state.enabled) {
        paint_disabled_face(graphics, box);
        return;
    }
    fill_gradient(graphics, shape, r, true, argb(0, 255, 255, 255), argb(60, 0x80, 0x80, 0x80));
    // The gloss band is half the height rounded down: a box 23 high gets a band 11 high, as wide
    // as the shrunk rounded shape.
    const auto half = static_cast<float>(std::floor(box.height() / 2));
    gfx::GfxPath upper;
    rounded_top(upper, static_cast<float>(box.x()), static_cast<float>(box.y()), static_cast<float>(r.width()), half,
                5);
    fill_gradient(graphics, upper, QRectF(r.x(), r.y(), r.width(), half), true, argb(50, 255, 255, 255),
                  argb(10, 255, 255, 255));
    // Hot wins over focus: a focused button under the pointer shows the accent outline, not the
    // cyan glow.
    if (state.hot) {
        fill_hot(graphics, shape, r, colours);
        stroke_solid(graphics, shape, colours.accent);
    } else if (state.focused) {
        glow(graphics, shape, with_alpha(kGlow, 120), 3);
        stroke_solid(graphics, shape, argb(70, 0, 0, 0));
    } else {
        stroke_solid(graphics, shape, argb(120, 0, 0, 0));
    }
    // Pressed is tested apart from the looks above and laid over whichever was drawn. The inner
    // shape skips rounded_in's shrink: box (0, 0, 75, 23) gives (2, 2, 72, 20) inside an outline
    // over (0, 0, 74, 22).
    if (state.pressed) {
        const QRectF inner(box.x() + 2, box.y() + 2, box.width() - 3, box.height() - 3);
        gfx::GfxPath pressed;
        rounded_rectangle(pressed, static_cast<float>(inner.x()), static_cast<float>(inner.y()),
                          static_cast<float>(inner.width()), static_cast<float>(inner.height()), 5);
        fill_pressed(graphics, pressed, inner, colours);
    }
}

void paint_check_box(gfx::GfxGraphics &graphics, const QRectF &box, const ControlState &state,
                     const PainterColours &colours, const gfx::GfxImage &unchecked, const gfx::GfxImage &checked)
{
    const gfx::GfxRectF at = gfx_box(box);
    // Both pictures are scaled to the box's size, whatever size they hold.
    graphics.draw_image(unchecked, at.x, at.y, at.width, at.height);
    if (state.checked) {
        graphics.draw_image(checked, at.x, at.y, at.width, at.height); // covers the unchecked box
    }
    // The hot look goes over the picture: an accent tint fading downward, a two-pass glow (strokes
    // 3 then 1.5 wide) and an accent outline.
    if (state.hot) {
        gfx::GfxPath square;
        rounded_in(square, box, 3);
        fill_gradient(graphics, square, box, true, with_alpha(colours.accent, 100), with_alpha(colours.accent, 0));
        glow(graphics, square, with_alpha(kGlow, 30), 2);
        stroke_solid(graphics, square, colours.accent);
    }
}

void paint_radio_button(gfx::GfxGraphics &graphics, QPointF at, const ControlState &state,
                        const PainterColours &colours)
{
    const auto x = static_cast<float>(at.x());
    const auto y = static_cast<float>(at.y());
    gfx::GfxPath circle;
    circle.create();
    // The circle is always 12 by 12 from `at`, whatever the control's size.
    circle.add_ellipse(x, y, 12.0F, 12.0F);
    fill_solid(graphics, circle, kWhite);
    stroke_solid(graphics, circle, argb(200, 0, 0, 0));
    const QRectF box(at, QSizeF(12, 12));
    if (state.hot) {
        fill_gradient(graphics, circle, box, true, with_alpha(colours.accent, 100), with_alpha(colours.accent, 0));
        glow(graphics, circle, with_alpha(kGlow, 30), 2);
        stroke_solid(graphics, circle, colours.accent);
    }
    if (state.checked) {
        gfx::GfxPath dot;
        dot.create();
        // The dot is 6 across, inset 3 on every side of the 12-pixel circle, and the gradient's
        // rectangle, the box adjusted by 3, spans exactly that dot.
        dot.add_ellipse(x + 3.0F, y + 3.0F, 6.0F, 6.0F);
        fill_gradient(graphics, dot, box.adjusted(3, 3, -3, -3), true, argb(100, 255, 255, 255), argb(200, 0, 0, 0));
    }
}

void paint_edit(gfx::GfxGraphics &graphics, const QRectF &box, const ControlState &state, const PainterColours &colours,
                bool veil)
{
    if (veil) {
        fill_box(graphics, box, colours.veil);
    }
    // Only an enabled control under the pointer gets the thick accent ring, and the painter
    // returns before the ordinary frame, so focus adds nothing while hot.
    if (state.enabled && state.hot) {
        // Two pixels along (1, 1, W - 2, H - 2): the box's two outer pixel rings.
        gfx::GfxPen pen;
        pen.create(with_alpha(colours.accent, 180), 2.0F);
        graphics.draw_rectangle(pen, static_cast<float>(box.x() + 1), static_cast<float>(box.y() + 1),
                                static_cast<float>(box.width() - 2), static_cast<float>(box.height() - 2));
        return;
    }
    gfx::GfxPath frame;
    rectangle_in(frame, box);
    // Otherwise one thin frame: accent when enabled and focused, faint black in every other case,
    // a disabled hot control included.
    stroke_solid(graphics, frame, state.enabled && state.focused ? with_alpha(colours.accent, 180) : argb(80, 0, 0, 0));
}

void paint_list_frame(gfx::GfxGraphics &graphics, const QRectF &box, bool lit, const PainterColours &colours)
{
    gfx::GfxPath frame;
    rectangle_in(frame, box);
    stroke_solid(graphics, frame, lit ? with_alpha(colours.accent, 200) : argb(90, 0, 0, 0));
}

void draw_arrow(gfx::GfxGraphics &graphics, const gfx::GfxImage &arrow, QSizeF size, const QRectF &box)
{
    // Centred with the odd pixel rounded differently per axis: a 20 by 20 box and a 7 by 7 arrow
    // give offsets 6 across, (20 - 7) / 2 floored, and 7 down, (20 - 7 + 1) / 2, so the arrow sits
    // a pixel left and low.
    const double x = box.x() + std::floor((box.width() - size.width()) / 2);
    const double y = box.y() + std::floor((box.height() - size.height() + 1) / 2);
    graphics.draw_image(arrow, static_cast<float>(x), static_cast<float>(y), static_cast<float>(size.width()),
                        static_cast<float>(size.height()));
}

void paint_combo_box(gfx::GfxGraphics &graphics, const QRectF &box, const QRectF &button, bool frame,
                     const ControlState &state, const PainterColours &colours, const gfx::GfxImage &arrow,
                     QSizeF arrow_size)
{
    // Both flags drop hot, focus and press on a disabled control, which keeps the plain veil and
    // the lighter 60-alpha frame.
    const bool lit = state.enabled && (state.hot || state.focused);
    const bool pressed = state.enabled && state.pressed;
    fill_box(graphics, box, colours.veil);
    if (lit) {
        gfx::GfxPath face;
        face.create();
        // The lit tint is square over the whole box, corners included, beneath the rounded frame.
        face.add_rectangle(gfx_box(box));
        fill_gradient(graphics, face, box, true, with_alpha(colours.accent, 30), with_alpha(colours.accent, 0));
    }
    if (frame) {
        gfx::GfxPath outline;
        rounded_in(outline, box, 3);
        stroke_solid(graphics, outline,
                     lit ? with_alpha(colours.accent, 150) : argb(state.enabled ? 100 : 60, 0, 0, 0));
    }
    // With an empty button rectangle the painter ends after the frame: no drop button and no
    // arrow.
    if (button.isEmpty()) {
        return;
    }
    // The drop button inside the arrow's part, clear of the frame.
    const QRectF face_box = button.adjusted(0, 2, -2, -2);
    gfx::GfxPath face;
    rounded_in(face, face_box, 3);
    fill_solid(graphics, face, argb(160, 255, 255, 255));
    // Pressed takes precedence over lit; the arrow below is centred in the whole button, not in
    // the narrower face.
    if (pressed) {
        fill_pressed(graphics, face, face_box, colours);
    } else if (lit) {
        fill_gradient(graphics, face, face_box, true, with_alpha(colours.accent, 100), with_alpha(colours.accent, 10));
    }
    stroke_solid(graphics, face, pressed || lit ? with_alpha(colours.accent, 150) : argb(50, 0, 0, 0));
    draw_arrow(graphics, arrow, arrow_size, button);
}

void paint_up_down_half(gfx::GfxGraphics &graphics, const QRectF &box, bool active, bool pressed,
                        const PainterColours &colours, const gfx::GfxImage &arrow, QSizeF arrow_size)
{
    gfx::GfxPath shape;
    rounded_in(shape, box, 3);
    fill_solid(graphics, shape, argb(160, 255, 255, 255));
    // `pressed` counts only when `active`; an inactive half gets the white face and its arrow but
    // no outline.
    if (active) {
        if (pressed) {
            fill_pressed(graphics, shape, box, colours);
        } else {
            fill_hot(graphics, shape, box, colours);
        }
        stroke_solid(graphics, shape, colours.accent);
    }
    draw_arrow(graphics, arrow, arrow_size, box);
}

void paint_track_channel(gfx::GfxGraphics &graphics, const QRectF &groove, bool horizontal)
{
    // A horizontal groove (0, 0, 100, 20) has centre y 10, so the channel is (2, 9, 96, 5); a
    // vertical one mirrors this across x.
    const QRectF channel = horizontal
                               ? QRectF(groove.x() + 2, std::floor(groove.center().y()) - 1, groove.width() - 4, 5)
                               : QRectF(std::floor(groove.center().x()) - 1, groove.y() + 2, 5, groove.height() - 4);
    gfx::GfxPath shape;
    rounded_in(shape, channel, 3);
    // The gradient runs across the channel: top to bottom when horizontal, left to right when
    // vertical.
    fill_gradient(graphics, shape, channel, horizontal, argb(160, 255, 255, 255), argb(30, 0, 0, 0));
    gfx::GfxPath outside;
    // A faint ring one pixel larger on every side, then the channel's own darker edge over it.
    rounded_in(outside, channel.adjusted(-1, -1, 1, 1), 4);
    stroke_solid(graphics, outside, argb(30, 0, 0, 0));
    stroke_solid(graphics, shape, argb(50, 0, 0, 0));
}

void paint_track_thumb(gfx::GfxGraphics &graphics, const QRectF &handle, const ControlState &state,
                       const PainterColours &colours)
{
    gfx::GfxPath shape;
    rounded_in(shape, handle, 4);
    const QRectF middle = handle.adjusted(3, 3, -3, -3);
    gfx::GfxPath centre;
    rounded_in(centre, middle, 3);
    // A disabled thumb is opaque silver with a grey centre and returns before any accent colour is
    // read.
    if (!state.enabled) {
        fill_solid(graphics, shape, kSilver);
        fill_solid(graphics, centre, argb(120, 0x80, 0x80, 0x80));
        stroke_solid(graphics, shape, argb(80, 0, 0, 0));
        return;
    }
    fill_solid(graphics, shape, argb(160, 255, 255, 255));
    // Pressed shares the hot gradient here instead of fill_pressed; pressing only makes the centre
    // fully opaque.
    if (state.hot || state.pressed) {
        fill_hot(graphics, shape, handle, colours);
    }
    fill_solid(graphics, centre, with_alpha(colours.accent, state.pressed ? 255 : 200));
    stroke_solid(graphics, shape, state.hot || state.pressed ? colours.accent : argb(90, 0, 0, 0));
}

void paint_control_outline(gfx::GfxGraphics &graphics, const QRectF &box)
{
    gfx::GfxPath outline;
    rounded_in(outline, box, 5);
    stroke_solid(graphics, outline, argb(30, 0, 0, 0));
}

void paint_progress_bar(gfx::GfxGraphics &graphics, const QRectF &box, bool horizontal, double share,
                        const PainterColours &colours)
{
    const double w = box.width();
    const double h = box.height();
    gfx::GfxPath frame;
    rounded_in(frame, box, 5);
    stroke_solid(graphics, frame, argb(50, 0, 0, 0));
    const QRectF groove(box.x() + 1, box.y() + 1, w - 2, h - 2);
    gfx::GfxPath inside;
    rounded_rectangle(inside, static_cast<float>(groove.x()), static_cast<float>(groove.y()),
                      static_cast<float>(groove.width()), static_cast<float>(groove.height()), 1);
    // The groove's gradient runs across the bar, top to bottom when horizontal.
    fill_gradient(graphics, inside, groove, horizontal, argb(160, 255, 255, 255), argb(30, 0, 0, 0));
    // `share` is the filled fraction of the bar's length; at zero or below only the frame and the
    // groove are drawn.
    const double length = share * (horizontal ? w : h);
    if (length <= 0) {
        return;
    }
    // A vertical bar fills from the bottom up.
    const QRectF part =
        horizontal ? QRectF(box.x(), box.y(), length, h) : QRectF(box.x(), box.y() + h - length, w, length);
    // Box (0, 0, 200, 20) at share 0.25: part (0, 0, 50, 20), fill (1, 1, 47, 17). A share giving
    // length 1 still keeps a 1-pixel fill through std::max.
    const QRectF fill(part.x() + 1, part.y() + 1, std::max(part.width() - 3, 1.0), std::max(part.height() - 3, 1.0));
    gfx::GfxPath filled;
    rounded_rectangle(filled, static_cast<float>(fill.x()), static_cast<float>(fill.y()),
                      static_cast<float>(fill.width()), static_cast<float>(fill.height()), 3);
    fill_gradient(graphics, filled, fill, horizontal, argb(90, 255, 255, 255), colours.accent);
    stroke_solid(graphics, filled, with_alpha(colours.accent, 150));
}

void paint_header_section(gfx::GfxGraphics &graphics, const QRectF &box, bool horizontal, const ControlState &state,
                          const PainterColours &colours)
{
    const bool hot = state.enabled && state.hot;
    const bool pressed = state.enabled && state.pressed;
    fill_box(graphics, box, colours.veil);
    // A translucent white over the veil, so the section is lighter than the veil alone.
    fill_box(graphics, box, argb(80, 255, 255, 255));
    gfx::GfxPath face;
    face.create();
    face.add_rectangle(gfx_box(box));
    // Pressed and hot are independent; both can be drawn, the hot tint over the pressed shade.
    if (pressed) {
        fill_gradient(graphics, face, box, true, argb(40, 0, 0, 0), argb(10, 0, 0, 0));
    }
    if (hot) {
        fill_hot(graphics, face, box, colours);
        gfx::GfxPath outline;
        rectangle_in(outline, box);
        stroke_solid(graphics, outline, with_alpha(colours.accent, 120));
    }
    gfx::GfxPath separator;
    separator.create();
    // Box (0, 0, 80, 24) horizontal: a vertical line at x 79 from y 3 to 21; otherwise a
    // horizontal line one pixel above the bottom, 3 short of each side.
    if (horizontal) {
        const auto x = static_cast<float>(box.right() - 1);
        separator.add_line(x, static_cast<float>(box.top() + 3), x, static_cast<float>(box.bottom() - 3));
    } else {
        const auto y = static_cast<float>(box.bottom() - 1);
        separator.add_line(static_cast<float>(box.left() + 3), y, static_cast<float>(box.right() - 3), y);
    }
    stroke_solid(graphics, separator, argb(30, 0, 0, 0));
}

void paint_panel(gfx::GfxGraphics &graphics, const QRectF &box, const PanelLook &look, const QRectF &open)
{
    gfx::GfxPath outline;
    rounded_in(outline, box, 5);
    // A group box's fill follows the rounded outline; any other panel is filled square to the box.
    if (look.filled) {
        if (look.group_box) {
            fill_solid(graphics, outline, look.fill);
        } else {
            fill_box(graphics, box, look.fill);
        }
    }
    // Without a frame the painter returns before touching the clip.
    if (!look.frame) {
        return;
    }
    if (!open.isEmpty()) {
        graphics.set_clip(gfx_box(open), gfx::CombineMode::Exclude); // the edge stays open there
    }
    // A dark outer line, then a light ring inset by one pixel inside it.
    stroke_solid(graphics, outline, argb(40, 0, 0, 0));
    gfx::GfxPath inner;
    rounded_rectangle(inner, static_cast<float>(box.x() + 1), static_cast<float>(box.y() + 1),
                      static_cast<float>(box.width() - 3), static_cast<float>(box.height() - 3), 3);
    stroke_solid(graphics, inner, argb(100, 255, 255, 255));
    // Resetting drops the exclusion so it does not reach the caller's next drawing.
    graphics.reset_clip();
}

void paint_tab(gfx::GfxGraphics &graphics, const QRectF &box, bool selected, bool hot, gfx::Argb face,
               const PainterColours &colours)
{
    // An unselected tab starts 2 pixels lower, so the selected one stands taller: box (0, 0, 60,
    // 24) gives a shape 59 by 22 from y 2, or 59 by 24 when selected.
    const double top = selected ? box.y() : box.y() + 2;
    gfx::GfxPath shape;
    rounded_top(shape, static_cast<float>(box.x()), static_cast<float>(top), static_cast<float>(box.width() - 1),
                static_cast<float>(box.bottom() - top), 5);
    const QRectF r(box.x(), top, box.width() - 1, box.bottom() - top);
    fill_solid(graphics, shape, selected ? face : argb(80, 255, 255, 255));
    // A selected tab keeps its `face` fill without the hot tint, yet its outline still turns
    // accent when hot.
    if (hot && !selected) {
        fill_hot(graphics, shape, r, colours);
    }
    stroke_solid(graphics, shape, hot ? colours.accent : argb(40, 0, 0, 0));
}

} // namespace lorvane::skin
