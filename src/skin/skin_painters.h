#pragma once
// The control painters on the graphics layer: each draws one control, or one part of it, in a
// state, in the coordinates of the graphics it is given (a ControlLayer's: the widget's own).
// Rectangles are the parts' boxes; the rounded shapes are the composition's (skin_shapes.h);
// 1-pixel outlines sit on the pixels along a box's edge.
#include "gfx/gfx.h"

#include <QRectF>

namespace lorvane::skin {

struct ControlState {
    bool enabled = true;
    bool hot = false;
    bool focused = false;
    bool pressed = false;
    bool checked = false;
};

// The colours a painter needs: the accent (opaque) and, when the skin answers the controls'
// colours, the veil (white at the veil alpha) or else the control's own base colour.
struct PainterColours {
    gfx::Argb accent = 0;
    gfx::Argb veil = 0;
};

// Push button over its whole box (W x H): white alpha 120 in the rounded rectangle
// (0, 0, W - 1, H - 1, corner 5); disabled, the silver face; else the face gradients, the upper
// half (H / 2, rounded at its top corners), the hot, focused or plain outline, and when pressed
// the inner shape (2, 2, W - 3, H - 3, corner 5).
void paint_push_button(gfx::GfxGraphics &graphics, const QRectF &box, const ControlState &state,
                       const PainterColours &colours);
// The disabled face: the whole box silver, the rounded rectangle with a three-stop gradient and a
// black alpha 80 outline (push buttons, and disabled check boxes and radio buttons).
void paint_disabled_face(gfx::GfxGraphics &graphics, const QRectF &box);

// The check box in its 13 x 13 box: the unchecked picture, the checked one over it, the hot look.
void paint_check_box(gfx::GfxGraphics &graphics, const QRectF &box, const ControlState &state,
                     const PainterColours &colours, const gfx::GfxImage &unchecked, const gfx::GfxImage &checked);
// The radio button's 12-pixel circle at (x, y): white face, black alpha 200 outline, the hot
// look, and the dot when checked.
void paint_radio_button(gfx::GfxGraphics &graphics, QPointF at, const ControlState &state,
                        const PainterColours &colours);

// Edits: the veil over the box, then the frame (hot: 2 pixels of the accent at alpha 180; else
// focused: 1 pixel of it; else black alpha 80). `veil` false draws the frame only.
void paint_edit(gfx::GfxGraphics &graphics, const QRectF &box, const ControlState &state, const PainterColours &colours,
                bool veil);
// List-type frames: the accent at alpha 200 when hot or focused, black alpha 90 otherwise.
void paint_list_frame(gfx::GfxGraphics &graphics, const QRectF &box, bool lit, const PainterColours &colours);

// Combo box: the veil and the rounded frame; lit (hot or focused) the accent layers; the drop
// button in `button` with its arrow picture (the caller passes the faint one when disabled).
void paint_combo_box(gfx::GfxGraphics &graphics, const QRectF &box, const QRectF &button, bool frame,
                     const ControlState &state, const PainterColours &colours, const gfx::GfxImage &arrow,
                     QSizeF arrow_size);
// One up-down half: a white alpha 160 face (corner 3), lit when active, pressed in when pressed,
// with its arrow picture (the faint one for a half that cannot step).
void paint_up_down_half(gfx::GfxGraphics &graphics, const QRectF &box, bool active, bool pressed,
                        const PainterColours &colours, const gfx::GfxImage &arrow, QSizeF arrow_size);
// Track bar: the channel across the groove, the thumb, the control's outline.
void paint_track_channel(gfx::GfxGraphics &graphics, const QRectF &groove, bool horizontal);
void paint_track_thumb(gfx::GfxGraphics &graphics, const QRectF &handle, const ControlState &state,
                       const PainterColours &colours);
void paint_control_outline(gfx::GfxGraphics &graphics, const QRectF &box);
// Progress bar: frame, groove and the filled share (0..1) from the left or the bottom.
void paint_progress_bar(gfx::GfxGraphics &graphics, const QRectF &box, bool horizontal, double share,
                        const PainterColours &colours);
// A list header's section: the veil, white alpha 80, the hot or pressed look, the separator.
void paint_header_section(gfx::GfxGraphics &graphics, const QRectF &box, bool horizontal, const ControlState &state,
                          const PainterColours &colours);

// The container panel over `box`: its fill (when given) under a rounded rectangle (group box) or
// over the whole box (tab panel), outlined in black alpha 40 and white alpha 100 when `frame`.
// `open` is a part of the top edge left open (a group box's caption); empty for none.
struct PanelLook {
    bool group_box = false;
    bool frame = true;
    bool filled = false;
    gfx::Argb fill = 0;
};
void paint_panel(gfx::GfxGraphics &graphics, const QRectF &box, const PanelLook &look, const QRectF &open = {});
// A tab above its panel: rounded at its top corners (corner 5); selected in `face`, the others
// faint and 2 pixels lower, the hot one lit.
void paint_tab(gfx::GfxGraphics &graphics, const QRectF &box, bool selected, bool hot, gfx::Argb face,
               const PainterColours &colours);

// An arrow picture centred in a box at its logical size.
void draw_arrow(gfx::GfxGraphics &graphics, const gfx::GfxImage &arrow, QSizeF size, const QRectF &box);

} // namespace lorvane::skin
