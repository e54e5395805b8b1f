#pragma once
// SkinEngine: the process's one skin engine (created at start-up before any window, ended at
// exit). It gives top-level windows their own look: frameless with a rounded mask, the
// background picture behind everything, a caption band drawn inside the client area with the
// icon, the title and animated caption buttons, dragging by the caption and resizing by the
// borders; their child controls draw through the skin's style (skin_style.h).
//
// A themed window's record lives from theme_window until the window is destroyed; records sit
// in stable slots, so a window's id keeps designating that window while others close.
#include "gfx/gfx.h"
#include "skin/caption_logic.h"
#include "skin/skin_settings.h"
#include "skin/window_slots.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <future>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace lorvane::skin {

class SkinStyle;

// How a caption button was last drawn: a live redraw draws its neighbours again as they are.
struct ButtonLook {
    bool pressed = false;
    int alpha = 0;
};

struct SkinWindow {
    QPointer<QWidget> window;
    const QWidget *handle() const { return window.data(); }

    CaptionState caption;
    bool show_title = true;
    bool caption_gloss = false;
    int min_track_width = 200;
    int min_track_height = 150;
    int max_width = 0;
    int max_height = 0;
    ColourRef title_colour = 0xFFFFFF;
    ColourRef title_halo_colour = 0x808080;
    QString title_font = QString::fromUtf8("宋体");
    int title_size = 12;
    bool title_bold = true;
    std::unique_ptr<gfx::GfxFont> title_font_object; // made on first use
    // The device pixel ratio the back buffer, the caption cache and the layers hold: their
    // pixels are the screen's (device_pixels.h); a new ratio makes them all again.
    qreal ratio = 0;
    // The background as composed (picture, colour, clip, gloss), made again only when the size
    // or the background changes: a composition copies it instead of scaling the picture.
    std::unique_ptr<gfx::GfxBitmap> background_layer;
    QSize background_size;
    int background_generation = -1;
    // The two frame strokes for the current size, on a transparent layer.
    std::unique_ptr<gfx::GfxBitmap> frame_layer;
    QSize frame_size;
    // Icon, halo and title for the current title text, on a transparent layer from the
    // window's origin (so that it lies on whole device pixels at every ratio).
    std::unique_ptr<gfx::GfxBitmap> title_layer;
    QString title_layer_text;
    QSize title_layer_size;
    // The application icon at the pixel size the caption shows it at this ratio.
    std::unique_ptr<gfx::GfxImage> icon;
    int icon_pixels = 0;
    std::vector<ButtonLook> button_looks; // per caption button, as last drawn
    gfx::GfxToolTip tooltip;
    bool dirty = true;
    QImage back_buffer;   // the client area as last composed, in device pixels (ARGB32 premultiplied)
    QImage caption_cache; // the caption band before title and buttons, in device pixels
    QSize mask_size;      // the size the rounded mask was made for
    qreal mask_ratio = 0; // and the ratio
    // A fixed-size window that has a maximise box is let loose while maximised (as Windows
    // maximises a window without a sizing border) and gets this size back on restore.
    QSize fixed_size;
    std::unique_ptr<QTimer> timer;

    // Counters for tests and benchmarks.
    int full_compositions = 0;
    int timer_ticks = 0;
};

// A group box or tab control themed as a panel (theme_container): the panel's fill at
// `veil_alpha` lies over whatever is behind it (the window's skin, or an enclosing panel), and
// its controls show it through.
struct SkinContainer {
    QPointer<QWidget> widget;
    int veil_alpha = 255;
    bool group_box = false;
    bool frame = true;             // the panel's outline is drawn
    std::optional<ColourRef> fill; // the fill's colour; none: white, the controls' veil
    int style_flag = 0;            // kept as given; nothing drawn depends on it

    // The fill as drawn: its colour at the veil alpha.
    gfx::Argb fill_argb() const
    {
        return fill ? to_argb(*fill, veil_alpha, true) : (static_cast<gfx::Argb>(veil_alpha) << 24 | 0xFFFFFFU);
    }
};

// A label, picture box or the like themed by colour keying (theme_plain_control): the pixels of
// its own painting in the key colour are left out, so the skin shows there.
struct SkinPlainControl {
    QPointer<QWidget> widget;
    ColourRef key = 0;
};

class SkinEngine final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkinEngine)

public:
    // Needs a running QApplication; the settings take their start-up values.
    SkinEngine();
    ~SkinEngine() override;

    // The process's engine, nullptr when none runs.
    static SkinEngine *instance();

    SkinSettings &settings() { return settings_; }
    const SkinSettings &settings() const { return settings_; }
    EngineHit &engine_hit() { return hit_; }

    // theme_window; the window's id. A window already themed keeps its record (its id is
    // returned). caption_height below 25 becomes 25.
    int theme_window(QWidget &window, std::optional<int> caption_height = std::nullopt, bool has_caption = true,
                     bool resizable = true, bool show_title = true, bool caption_gloss = false);

    // set_background: a picture by path or by bytes (bytes win when both are given); the
    // background colour, else the picture's average colour; the accent (-1: the background
    // colour; none: RGB(34, 202, 221)). Ok, or the graphics layer's status of a picture that
    // did not load (then no picture is drawn and the background colour stands alone).
    gfx::GfxStatus set_background(const std::optional<QString> &path, const std::optional<QByteArray> &bytes,
                                  std::optional<ColourRef> background = std::nullopt,
                                  std::optional<std::int64_t> accent = std::nullopt,
                                  Placement placement = Placement::NaturalTopLeft);
    // Starts decoding `picture` on a thread of its own, for a set_background with the same bytes
    // to take instead of decoding them itself (a large JPEG takes the main thread 10–15 ms).
    void decode_ahead(const QByteArray &picture);
    void set_veil(bool controls_enabled, std::optional<int> veil_alpha = std::nullopt, bool control_outline = true);

    // Group boxes, tab panels (containers) and labels, picture boxes (plain controls).
    // theme_container does nothing for a widget that already is a container; its panel is
    // outlined when `frame` is set and filled with `fill` (none: white) at `veil_alpha`.
    void theme_container(QWidget &control, bool frame = true, std::optional<ColourRef> fill = std::nullopt,
                         int veil_alpha = 255, int style_flag = 0);
    // Leaves out the pixels of the control's own painting in `key` (none: the default window
    // colour); a control with children is also a container with `fill` and `veil_alpha`.
    void theme_plain_control(QWidget &control, std::optional<ColourRef> key = std::nullopt,
                             std::optional<ColourRef> fill = std::nullopt, int veil_alpha = 255);
    // The container record of a widget, nullptr when it is none; likewise a plain control's.
    const SkinContainer *container(const QWidget *widget) const;
    const SkinPlainControl *plain_control(const QWidget *widget) const;

    int window_id(const QWidget *window) const { return windows_.id_of(window); }
    SkinWindow *window_record(int id) const { return windows_.find(id); }
    int themed_window_count() const { return windows_.live_count(); }

    // Composition (skin_compose.cpp).
    void compose_window(int id);
    void draw_caption_button(int id, int position, bool compose_only, bool pressed, int alpha);
    void draw_title(int id, bool compose_only, const std::optional<QString> &title = std::nullopt);
    // One tick of the fade timer.
    void fade_tick(int id);
    // The picture behind a control (the window's back buffer under it) for the control painters;
    // it carries the window's device pixel ratio, so it is drawn at the rectangle's size.
    QImage control_background(const QWidget &control, const QRect &rect) const;

    // The pictures in use (for the painters), at the resolution for a device pixel ratio: the
    // drawn-at-2x ones above 1 (they carry their ratio, so Qt draws them at their logical size).
    const QImage &check_picture(bool checked, qreal ratio) const;
    const QImage &arrow_picture(int index, qreal ratio) const;
    SkinStyle *style() const { return style_; }
    bool is_themed_control(const QWidget *widget) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool window_event(int id, SkinWindow &record, QEvent *event);
    void carry_out(int id, SkinWindow &record, const Effects &effects);
    void install_controls(int id, QWidget &parent);
    void theme_control(QWidget &control);
    void theme_parts(QWidget &control);
    gfx::Argb clear_colour(const SkinWindow &record) const;
    void draw_background(gfx::GfxGraphics &graphics, SkinWindow &record, const QSizeF &extent) const;
    const gfx::GfxImage *background_layer(SkinWindow &record) const;
    const gfx::GfxImage *frame_layer(SkinWindow &record) const;
    void stroke_frame(gfx::GfxGraphics &graphics, const QSizeF &extent) const;
    void draw_caption_button_on(gfx::GfxGraphics &graphics, SkinWindow &record, int position) const;
    const gfx::GfxImage *title_layer(SkinWindow &record, const QString &text) const;
    void draw_title_parts(gfx::GfxGraphics &graphics, SkinWindow &record, const QString &text) const;
    const gfx::GfxImage *icon_at(SkinWindow &record, int pixels) const;
    void redraw_caption(SkinWindow &record, const QRect &device) const;
    void restore_from_cache(SkinWindow &record, const QRect &device) const;
    void set_window_mask(SkinWindow &record);
    void forget_window(const QObject *window);
    // What decode_ahead decoded, when `picture` is what it was given (once); nullptr otherwise.
    std::unique_ptr<gfx::GfxImage::NativeType> take_decoded_ahead(const QByteArray &picture);

    SkinSettings settings_;
    EngineHit hit_;
    WindowSlots<SkinWindow, QWidget> windows_;
    gfx::GfxImage picture_;  // the background picture, decoded once
    QByteArray ahead_bytes_; // the picture decode_ahead decodes, and what it gives
    std::future<std::unique_ptr<gfx::GfxImage::NativeType>> ahead_picture_;
    bool picture_loaded_ = false;
    int picture_generation_ = 0; // counts set_background calls
    QIcon icon_;                 // the application icon, drawn 17x17 at the pixel size each ratio needs
    // The pictures drawn at build time, as drawn ([0]) and at twice the size ([1]).
    gfx::GfxImage button_pictures_[2][4]; // close, maximise, minimise, restore
    QImage check_pictures_[2][2];         // unchecked, checked
    QImage arrows_[2][4];                 // down, up, left, right
    SkinStyle *style_ = nullptr;
    QList<QPointer<QWidget>> themed_controls_;
    std::vector<SkinContainer> containers_;
    std::vector<SkinPlainControl> plain_controls_;
};

// The working-set trim on the application's deactivation, on a worker thread: the process
// hands unused heap pages back to the system. Touches no engine state.
void trim_working_set_async();

} // namespace lorvane::skin
