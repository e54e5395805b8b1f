/*
 * A Qt proxy style over Fusion that draws the skin's controls with the skin painters and hands
 * every other element to Fusion. Each draw entry point first checks the option and painter, then
 * tries its own drawing for the element, and falls back to the base style when that reports false.
 * Every skin painter draws into a ControlLayer opened on the painter over the part's box, with
 * colours() built from the engine's settings. The constructor prepares the check and arrow
 * pictures once at 1x and 2x, and each painter takes the set matching its device's pixel ratio.
 * Captions use the skin's fonts whenever one matches the painter's font.
 */
#include "skin/skin_style.h"

#include "skin/skin_captions.h"
#include "skin/skin_engine.h"
#include "skin/skin_engine_shared.h"
#include "skin/skin_layer.h"
#include "skin/skin_painters.h"
#include "skin/skin_shapes.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>

#include <array>
#include <cmath>

namespace lorvane::skin {

// A picture of the skin as the graphics layer draws it: the pixels, a bitmap over them, and the
// size it is drawn at (its size in logical pixels).
struct StylePicture {
    // Held as premultiplied ARGB32, the layout the bitmap is created with.
    QImage pixels;
    // Created over the pixels' bits with their stride, unless the conversion gave a null image.
    gfx::GfxBitmap bitmap;
    // Taken from the source image before conversion, so a 2x picture keeps its 1x drawing size.
    QSizeF size;
};

// The pictures of one scale: the two check boxes, the four arrows and their faint copies for
// parts that cannot act.
struct StylePictures {
    StylePicture check_off;
    StylePicture check_on;
    // Indexed as the engine's arrow_picture numbers them: the combo box and the spin box's down
    // half use 0, and the up half uses 1.
    std::array<StylePicture, 4> arrows;
    std::array<StylePicture, 4> faint_arrows;
};

// The style's own parts: its pictures at 1x and at 2x (chosen by the device's pixel ratio) and
// the captions' fonts.
struct SkinStyleParts {
    // Indexed by picture_scale of the ratio, as the constructor fills them.
    std::array<StylePictures, 2> scales;
    CaptionFonts fonts;

    // Picks the set by the painter's device pixel ratio, so a high-density screen gets the 2x
    // pictures.
    const StylePictures &pictures(const QPainter &painter) const
    {
        return scales[static_cast<std::size_t>(picture_scale(painter.device()->devicePixelRatio()))];
    }
};

namespace {

// The opacity make_picture applies to the faint copies of the arrows.
constexpr qreal kFaintArrow = 0.35;
// How far the hot glow of a check box or radio button reaches past its box.
constexpr qreal kGlowMargin = 3;

// Converts the image to premultiplied ARGB, optionally fades it, and wraps the result in a bitmap
// for the graphics layer.
void make_picture(StylePicture &picture, const QImage &image, qreal opacity = 1.0)
{
    picture.size = image.deviceIndependentSize();
    picture.pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null image leaves the bitmap uncreated, though the size is already set.
    if (picture.pixels.isNull()) {
        return;
    }
    if (opacity < 1.0) {
        // Premultiplied pixels: every channel takes the opacity.
        for (int y = 0; y < picture.pixels.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.pixels.scanLine(y));
            for (int x = 0; x < picture.pixels.width(); ++x) {
                const QRgb p = line[x];
                // Scaling all four channels by the same factor keeps the pixel validly
                // premultiplied. For example, (200, 100, 50, 255) at 0.35 becomes (70, 35, 18,
                // 89).
                line[x] = qRgba(qRound(qRed(p) * opacity), qRound(qGreen(p) * opacity), qRound(qBlue(p) * opacity),
                                qRound(qAlpha(p) * opacity));
            }
        }
    }
    picture.bitmap.create(picture.pixels.width(), picture.pixels.height(),
                          static_cast<std::int32_t>(picture.pixels.bytesPerLine()), gfx::kPixelFormat32bppPARGB,
                          picture.pixels.bits());
}

// Maps Qt's state flags onto the painters' state: MouseOver is hot, Sunken is pressed and On is
// checked.
ControlState state_of(const QStyleOption &option)
{
    ControlState state;
    state.enabled = option.state.testFlag(QStyle::State_Enabled);
    state.hot = option.state.testFlag(QStyle::State_MouseOver);
    state.focused = option.state.testFlag(QStyle::State_HasFocus);
    state.pressed = option.state.testFlag(QStyle::State_Sunken);
    state.checked = option.state.testFlag(QStyle::State_On);
    return state;
}

// The edit of a spin box or combo box: the composite control paints its face and frame.
bool is_inner_edit(const QWidget *widget)
{
    // A widget without a parent is never an inner edit, so a standalone line edit draws its own
    // face and frame.
    if (widget == nullptr || widget->parentWidget() == nullptr) {
        return false;
    }
    const QWidget *parent = widget->parentWidget();
    return qobject_cast<const QAbstractSpinBox *>(parent) != nullptr ||
           qobject_cast<const QComboBox *>(parent) != nullptr;
}

// Multi-line edits are edits: their frame is the edit frame, not the list-type one.
bool is_multi_line_edit(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit *>(widget) != nullptr;
}

// A container's panel look: its fill (its colour, else white, at its veil alpha) and frame flag.
PanelLook panel_look(const SkinContainer *container, bool group_box)
{
    PanelLook look;
    look.group_box = group_box;
    // Without a container the look keeps its defaults: framed and unfilled.
    if (container != nullptr) {
        look.frame = container->frame;
        look.filled = true;
        look.fill = container->fill_argb();
    }
    return look;
}

} // namespace

// Gives the filled share of a progress bar. For example, position 30 in 0..120 gives 0.25.
double progress_fraction(int position, int low, int high)
{
    // An empty or inverted range gives 0 rather than dividing by zero or a negative span.
    if (high <= low) {
        return 0.0;
    }
    const double share = (static_cast<double>(position) - low) / (static_cast<double>(high) - low);
    // Positions outside the range are clamped, so -5 in 0..120 gives 0.
    return qBound(0.0, share, 1.0);
}

// The base style is Fusion, wrapped by the proxy, and the parts are built before the pictures are
// made.
SkinStyle::SkinStyle(SkinEngine &engine)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), engine_(engine),
      parts_(std::make_unique<SkinStyleParts>())
{
    // Both scales are prepared up front, so drawing never has to build a picture.
    for (const qreal ratio : {1.0, 2.0}) {
        StylePictures &pictures = parts_->scales[static_cast<std::size_t>(picture_scale(ratio))];
        make_picture(pictures.check_off, engine.check_picture(false, ratio));
        make_picture(pictures.check_on, engine.check_picture(true, ratio));
        for (int i = 0; i < 4; ++i) {
            make_picture(pictures.arrows[static_cast<std::size_t>(i)], engine.arrow_picture(i, ratio));
            // Each faint arrow is a faded copy of the same arrow picture.
            make_picture(pictures.faint_arrows[static_cast<std::size_t>(i)], engine.arrow_picture(i, ratio),
                         kFaintArrow);
        }
    }
}

SkinStyle::~SkinStyle() = default;

// The accent is always opaque. The veil is white at the settings' alpha only when the skin answers
// the controls' colours; otherwise it is the palette's Base colour.
PainterColours SkinStyle::colours(const QStyleOption &option) const
{
    PainterColours colours;
    colours.accent = to_argb(engine_.settings().accent, 255, false);
    colours.veil = engine_.settings().answers_colours() ? argb(engine_.settings().veil_alpha, 255, 255, 255)
                                                        : option.palette.color(QPalette::Base).rgba();
    return colours;
}

bool SkinStyle::draw_caption(const QStyleOption &option, const QString &text, const QRectF &layout, QPainter &painter,
                             bool centred, QPalette::ColorRole role) const
{
    // Without a skin font matching the painter's font, false tells the caller to let Qt draw the
    // text.
    const gfx::GfxFont *font = parts_->fonts.font_for(painter.font());
    if (font == nullptr) {
        return false;
    }
    ControlLayer layer(painter, layout);
    // An unusable layer draws nothing, yet the call still reports true, so the caller does not
    // draw the text again.
    if (layer.usable()) {
        CaptionLook look;
        look.colour = option.palette.color(role).rgba();
        look.centred = centred;
        // Shortcut underlines follow the style's own hint, asked through proxy() so any style
        // wrapping this one is consulted.
        look.show_hotkeys = proxy()->styleHint(SH_UnderlineShortcut, &option) != 0;
        skin::draw_caption(layer.graphics(), *font, text, layout, look);
    }
    return true;
}

bool SkinStyle::draw_own_primitive(PrimitiveElement element, const QStyleOption &option, QPainter &painter,
                                   const QWidget *widget) const
{
    const QRectF box = option.rect;
    switch (element) {
    case PE_PanelButtonCommand: {
        ControlLayer layer(painter, box);
        ControlState state = state_of(option);
        // A checked (toggled-on) button is drawn like a pressed one.
        state.pressed = state.pressed || state.checked;
        paint_push_button(layer.graphics(), box, state, colours(option));
        return true;
    }
    case PE_FrameFocusRect:
        // Returning true with nothing drawn keeps Fusion's focus rectangle off.
        return true; // the focus look is the control's own
    case PE_IndicatorCheckBox: {
        // The layer is widened by the glow margin on every side, so the hot glow past the 13-pixel
        // box falls inside it.
        ControlLayer layer(painter, box.adjusted(-kGlowMargin, -kGlowMargin, kGlowMargin, kGlowMargin));
        const StylePictures &pictures = parts_->pictures(painter);
        paint_check_box(layer.graphics(), box, state_of(option), colours(option), pictures.check_off.bitmap,
                        pictures.check_on.bitmap);
        return true;
    }
    case PE_IndicatorRadioButton: {
        // The circle at x = 2 of the control (the indicator's box starts at its left edge).
        const QPointF at(box.x() + 2, box.y() + std::floor((box.height() - 12) / 2));
        ControlLayer layer(painter,
                           QRectF(at, QSizeF(12, 12)).adjusted(-kGlowMargin, -kGlowMargin, kGlowMargin, kGlowMargin));
        paint_radio_button(layer.graphics(), at, state_of(option), colours(option));
        return true;
    }
    case PE_PanelLineEdit:
    case PE_FrameLineEdit: {
        if (is_inner_edit(widget)) {
            return true; // the spin box or combo box paints the veil and the frame
        }
        ControlLayer layer(painter, box);
        // Only the panel element draws the veil; the frame element draws the frame alone.
        paint_edit(layer.graphics(), box, state_of(option), colours(option), element == PE_PanelLineEdit);
        return true;
    }
    case PE_Frame:
    case PE_FrameWindow: {
        ControlLayer layer(painter, box);
        const ControlState state = state_of(option);
        // Text edits use the edit frame with no veil; every other framed widget gets the list-type
        // frame, lit when hot or focused.
        if (is_multi_line_edit(widget)) {
            paint_edit(layer.graphics(), box, state, colours(option), false);
        } else {
            paint_list_frame(layer.graphics(), box, state.hot || state.focused, colours(option));
        }
        return true;
    }
    case PE_FrameGroupBox: {
        ControlLayer layer(painter, box);
        // A group box frame drawn as a primitive is never filled, since no container is looked up.
        paint_panel(layer.graphics(), box, panel_look(nullptr, true));
        return true;
    }
    case PE_FrameTabWidget: {
        ControlLayer layer(painter, box);
        // The tab widget's container, if the engine has one, gives the panel its fill and frame
        // flag.
        paint_panel(layer.graphics(), box, panel_look(engine_.container(widget), false));
        return true;
    }
    case PE_FrameTabBarBase:
        return true; // the panel's outline is the tabs' base line
    default:
        // Elements not handled here are left to Fusion by drawPrimitive.
        return false;
    }
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    // A null option or painter goes straight to the base style, which keeps it from being
    // dereferenced here.
    if (option == nullptr || painter == nullptr || !draw_own_primitive(element, *option, *painter, widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

bool SkinStyle::draw_own_control(ControlElement element, const QStyleOption &option, QPainter &painter,
                                 const QWidget *widget) const
{
    const QRectF box = option.rect;
    switch (element) {
    case CE_PushButton: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(&option);
        // Buttons with an icon or a menu are left entirely to the base style.
        if (button == nullptr || !button->icon.isNull() || button->features.testFlag(QStyleOptionButton::HasMenu)) {
            return false; // Qt's label places the icon or the menu arrow
        }
        // The bevel goes through proxy(), so it returns here as CE_PushButtonBevel and is painted
        // by the skin.
        proxy()->drawControl(CE_PushButtonBevel, &option, &painter, widget);
        // The caption centred in (0, 2, W, H).
        return draw_caption(option, button->text, box.translated(0, 2), painter, true, QPalette::ButtonText);
    }
    case CE_PushButtonBevel:
        // The bevel is the push-button panel primitive.
        draw_own_primitive(PE_PanelButtonCommand, option, painter, widget);
        return true;
    case CE_CheckBox:
    case CE_RadioButton:
        // Disabled boxes and buttons get the silver face under both the indicator and the caption.
        if (!option.state.testFlag(State_Enabled)) {
            // The push button's silver face and outline under the box and the caption.
            ControlLayer layer(painter, box);
            paint_disabled_face(layer.graphics(), box);
        }
        // Returning false lets the base style place the indicator and label, whose elements come
        // back here to be drawn.
        return false; // then Qt lays out the indicator and the label, drawn here
    case CE_CheckBoxLabel:
    case CE_RadioButtonLabel: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(&option);
        // A label with an icon is left to the base style.
        if (button == nullptr || !button->icon.isNull()) {
            return false;
        }
        return draw_caption(option, button->text, box, painter, false, QPalette::WindowText);
    }
    case CE_ProgressBar: {
        const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(&option);
        if (bar == nullptr) {
            // Without progress-bar options the call reports true, so nothing is drawn and the base
            // style is not asked.
            return true;
        }
        ControlLayer layer(painter, box);
        paint_progress_bar(layer.graphics(), box, bar->state.testFlag(State_Horizontal),
                           progress_fraction(bar->progress, bar->minimum, bar->maximum), colours(option));
        return true;
    }
    case CE_HeaderSection: {
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(&option);
        if (header == nullptr) {
            return false;
        }
        ControlLayer layer(painter, box);
        paint_header_section(layer.graphics(), box, header->orientation == Qt::Horizontal, state_of(option),
                             colours(option));
        return true;
    }
    case CE_HeaderEmptyArea: {
        // The area past the last section gets only the veil, with no separator or frame.
        ControlLayer layer(painter, box); // the control background with the veil
        gfx::GfxSolidBrush veil;
        veil.create(colours(option).veil);
        layer.graphics().fill_rectangle(veil, static_cast<float>(box.x()), static_cast<float>(box.y()),
                                        static_cast<float>(box.width()), static_cast<float>(box.height()));
        return true;
    }
    case CE_TabBarTabShape: {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(&option);
        // Only tabs above their panel are skinned; every other tab shape goes to the base style.
        if (tab == nullptr || tab->shape != QTabBar::RoundedNorth) {
            return false;
        }
        // The tab bar's parent is looked up, so tabs share the panel's fill when the engine knows
        // that container.
        const SkinContainer *panel = widget != nullptr ? engine_.container(widget->parentWidget()) : nullptr;
        // With no container, the tab face falls back to white at alpha 160.
        const gfx::Argb face = panel != nullptr ? panel->fill_argb() : argb(160, 255, 255, 255);
        ControlLayer layer(painter, box);
        paint_tab(layer.graphics(), box, tab->state.testFlag(State_Selected),
                  tab->state.testFlag(State_Enabled) && tab->state.testFlag(State_MouseOver), face, colours(option));
        return true;
    }
    default:
        return false;
    }
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (option == nullptr || painter == nullptr || !draw_own_control(element, *option, *painter, widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // Without an option or painter nothing can be drawn here, so the base style gets the call.
    if (option == nullptr || painter == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRectF box = option->rect;
    const bool enabled = option->state.testFlag(State_Enabled);
    switch (control) {
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            ControlState state = state_of(*combo);
            // Pressed while the list is open, or while the arrow is held.
            state.pressed = combo->state.testFlag(State_On) ||
                            (state.pressed && combo->activeSubControls.testFlag(SC_ComboBoxArrow));
            // With no arrow sub-control the button rectangle is empty.
            const QRectF button = combo->subControls.testFlag(SC_ComboBoxArrow)
                                      ? QRectF(subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget))
                                      : QRectF();
            const StylePictures &pictures = parts_->pictures(*painter);
            // A disabled combo box shows the faint copy of the arrow.
            const StylePicture &arrow = enabled ? pictures.arrows[0] : pictures.faint_arrows[0];
            ControlLayer layer(*painter, box);
            paint_combo_box(layer.graphics(), box, button, combo->frame, state, colours(*combo), arrow.bitmap,
                            arrow.size);
            return;
        }
        break;
    case CC_SpinBox:
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            ControlLayer layer(*painter, box);
            // The spin box draws its own edit face and frame, which is why is_inner_edit skips its
            // line edit.
            if (spin->frame) {
                paint_edit(layer.graphics(), box, state_of(*spin), colours(*spin), true);
            }
            // Without buttons only the edit face and frame are drawn.
            if (spin->buttonSymbols == QAbstractSpinBox::NoButtons) {
                return;
            }
            struct Half {
                SubControl part;
                std::size_t arrow;
                QAbstractSpinBox::StepEnabledFlag step;
            };
            // The up half uses arrow 1 and the down half arrow 0, each tied to the step flag that
            // enables it.
            for (const Half half : {Half{SC_SpinBoxUp, 1, QAbstractSpinBox::StepUpEnabled},
                                    Half{SC_SpinBoxDown, 0, QAbstractSpinBox::StepDownEnabled}}) {
                if (!spin->subControls.testFlag(half.part)) {
                    continue;
                }
                // A half that cannot step gets the faint arrow and never lights up.
                const bool can_step = enabled && spin->stepEnabled.testFlag(half.step);
                // The half is lit only when it can step and is the active sub-control.
                const bool active = can_step && spin->activeSubControls.testFlag(half.part);
                const StylePictures &pictures = parts_->pictures(*painter);
                const StylePicture &arrow = can_step ? pictures.arrows[half.arrow] : pictures.faint_arrows[half.arrow];
                paint_up_down_half(layer.graphics(), subControlRect(CC_SpinBox, spin, half.part, widget), active,
                                   spin->state.testFlag(State_Sunken), colours(*spin), arrow.bitmap, arrow.size);
            }
            return;
        }
        break;
    case CC_Slider:
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const bool horizontal = slider->orientation == Qt::Horizontal;
            // The groove's layer lives only in this block, so it is finished before the tick marks
            // are drawn.
            if (slider->subControls.testFlag(SC_SliderGroove)) {
                ControlLayer layer(*painter, box);
                paint_track_channel(layer.graphics(), subControlRect(CC_Slider, slider, SC_SliderGroove, widget),
                                    horizontal);
            }
            // Tick marks go to the base style with a copy of the option limited to them. Because
            // they are drawn between the groove and the thumb, the thumb covers them.
            if (slider->subControls.testFlag(SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
                QStyleOptionSlider ticks = *slider;
                ticks.subControls = SC_SliderTickmarks;
                QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
            }
            // A second layer over the whole box takes the thumb and the outline.
            ControlLayer layer(*painter, box);
            if (slider->subControls.testFlag(SC_SliderHandle)) {
                ControlState state = state_of(*slider);
                // A disabled slider's thumb never looks hot.
                state.hot = enabled && state.hot;
                // The thumb looks pressed only while it is the active sub-control, so pressing the
                // groove does not press it.
                state.pressed = enabled && state.pressed && slider->activeSubControls.testFlag(SC_SliderHandle);
                paint_track_thumb(layer.graphics(), subControlRect(CC_Slider, slider, SC_SliderHandle, widget), state,
                                  colours(*slider));
            }
            // The outline follows the control_outline setting.
            if (engine_.settings().control_outline) {
                paint_control_outline(layer.graphics(), box);
            }
            return;
        }
        break;
    case CC_GroupBox:
        if (const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            drawGroupBox(*group, *painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    // Combo, spin, slider and group box options of the wrong type, and every other complex
    // control, fall through to the base style.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// A group box: the panel from 5 pixels down, the caption in the text colour over its top edge
// (the edge left open behind the caption), and the title's check box when it has one.
void SkinStyle::drawGroupBox(const QStyleOptionGroupBox &group, QPainter &painter, const QWidget *widget) const
{
    // Both rectangles come from the style's own layout, so the open gap matches where the caption
    // and check box are drawn.
    const QRect label = subControlRect(CC_GroupBox, &group, SC_GroupBoxLabel, widget);
    const QRect check = subControlRect(CC_GroupBox, &group, SC_GroupBoxCheckBox, widget);
    const bool has_label = group.subControls.testFlag(SC_GroupBoxLabel) && !group.text.isEmpty();
    const bool has_check = group.subControls.testFlag(SC_GroupBoxCheckBox);
    // Flat group boxes, or ones without a frame sub-control, draw no panel, only the caption and
    // check box.
    if (group.subControls.testFlag(SC_GroupBoxFrame) && !group.features.testFlag(QStyleOptionFrame::Flat)) {
        QRect open;
        if (has_label) {
            // Each part is widened by 2 pixels on both sides. Since the union starts from an empty
            // rectangle, a lone caption gives just its widened box.
            open |= label.adjusted(-2, 0, 2, 0);
        }
        if (has_check) {
            open |= check.adjusted(-2, 0, 2, 0);
        }
        // The panel starts 5 pixels below the top, so the caption sits across its top edge.
        const QRectF panel = group.rect.adjusted(0, 5, 0, 0);
        // The layer covers the whole group box, including the 5 pixels above the panel.
        ControlLayer layer(painter, group.rect);
        paint_panel(layer.graphics(), panel, panel_look(engine_.container(widget), true), open);
    }
    if (has_label) {
        // The caption is the group box's own text, laid out by Qt (mnemonic, elision).
        const QColor colour = group.textColor.isValid() ? group.textColor : group.palette.color(QPalette::WindowText);
        // The caption's colour is put into a copy of the palette as WindowText, so drawItemText
        // uses it for the text.
        QPalette palette = group.palette;
        palette.setColor(QPalette::WindowText, colour);
        drawItemText(&painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette,
                     group.state.testFlag(State_Enabled), group.text, QPalette::WindowText);
    }
    if (has_check) {
        QStyleOptionButton box;
        // Copies only the base option part of the group box, its state and palette among them,
        // into the button option before the rectangle is replaced.
        box.QStyleOption::operator=(group);
        box.rect = check;
        // Hover is cleared first and comes back only when the check box itself is the active
        // sub-control.
        box.state &= ~State_MouseOver;
        if (group.activeSubControls.testFlag(SC_GroupBoxCheckBox) && group.state.testFlag(State_MouseOver)) {
            box.state |= State_MouseOver;
        }
        // Goes through this style's drawPrimitive, so the title's check box gets the skin's
        // indicator.
        drawPrimitive(PE_IndicatorCheckBox, &box, &painter, widget);
    }
}

int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        // Matches the check box's 13 x 13 box in paint_check_box.
        return 13;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        // Holds the radio button's 12-pixel circle at x = 2: 2 + 12 = 14. At height 14 the circle
        // sits 1 pixel down.
        return 14;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 4;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace lorvane::skin
