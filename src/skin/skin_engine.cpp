// SkinEngine: the one engine of the process, its pictures, and themed windows taken on and
// forgotten.
#include "skin/skin_engine.h"

#include "gfx/gfx_native.h"
#include "gfx/picture_format.h"
#include "skin/skin_engine_shared.h"
#include "skin/skin_style.h"
#include "text/encoding.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTimer>

#include <cassert>
#include <utility>

namespace lorvane::skin {
namespace {

SkinEngine *the_engine = nullptr;

constexpr int kFadeIntervalMs = 20;

// A picture drawn at build time: "name.png", or at twice the size "name@2x.png" (scale 1).
QString resource_name(const char *name, int scale)
{
    return QStringLiteral(":/lorvane/skin/") + QLatin1String(name) +
           (scale == 0 ? QStringLiteral(".png") : QStringLiteral("@2x.png"));
}

// The picture with its ratio, so that Qt draws it at its logical size.
QImage resource_image(const char *name, int scale)
{
    QImage image = gfx::read_picture_file(resource_name(name, scale));
    image.setDevicePixelRatio(scale == 0 ? 1.0 : 2.0);
    return image;
}

QByteArray resource_bytes(const char *name, int scale)
{
    QFile file(resource_name(name, scale));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int picture_scale(qreal ratio)
{
    return ratio > 1.0 ? 1 : 0;
}

SkinEngine::SkinEngine()
{
    assert(the_engine == nullptr && "one skin engine per process");
    the_engine = this;
    settings_.background = default_window_colour();
    icon_ = QApplication::windowIcon();
    for (int scale = 0; scale < 2; ++scale) {
        const char *buttons[4] = {"close", "maximise", "minimise", "restore"};
        for (int i = 0; i < 4; ++i) {
            const QByteArray bytes = resource_bytes(buttons[i], scale);
            button_pictures_[scale][i].load_bytes(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
        check_pictures_[scale][0] = resource_image("check_off", scale);
        check_pictures_[scale][1] = resource_image("check_on", scale);
        const char *arrows[4] = {"arrow_down", "arrow_up", "arrow_left", "arrow_right"};
        for (int i = 0; i < 4; ++i) {
            arrows_[scale][i] = resource_image(arrows[i], scale);
        }
    }
    style_ = new SkinStyle(*this);
    style_->setParent(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive) {
            trim_working_set_async();
        }
    });
}

SkinEngine::~SkinEngine()
{
    // Windows still open keep working with their own look.
    windows_.for_each([this](const SkinWindow &record) {
        if (record.window) {
            record.window->removeEventFilter(this);
        }
    });
    for (const QPointer<QWidget> &control : themed_controls_) {
        if (control) {
            control->removeEventFilter(this);
            control->setStyle(nullptr);
        }
    }
    the_engine = nullptr;
}

SkinEngine *SkinEngine::instance()
{
    return the_engine;
}

const QImage &SkinEngine::check_picture(bool checked, qreal ratio) const
{
    return check_pictures_[picture_scale(ratio)][checked ? 1 : 0];
}

const QImage &SkinEngine::arrow_picture(int index, qreal ratio) const
{
    return arrows_[picture_scale(ratio)][index];
}

int SkinEngine::theme_window(QWidget &window, std::optional<int> caption_height, bool has_caption, bool resizable,
                             bool show_title, bool caption_gloss)
{
    if (const int existing = windows_.id_of(&window); existing != 0) {
        return existing;
    }
    auto record = std::make_unique<SkinWindow>();
    record->window = &window;
    const Qt::WindowFlags flags = window.windowFlags();
    CaptionState &caption = record->caption;
    caption.caption_height = qMax(caption_height.value_or(kMinCaptionHeight), kMinCaptionHeight);
    // A window that chose its own hints has the boxes it asked for; with the default
    // decoration a fixed-size window (the login and update windows) has only the close box.
    const bool fixed_size = window.minimumSize() == window.maximumSize();
    const bool own_hints = flags.testFlag(Qt::CustomizeWindowHint);
    const bool has_min_box = own_hints ? flags.testFlag(Qt::WindowMinimizeButtonHint) : !fixed_size;
    const bool has_max_box = own_hints ? flags.testFlag(Qt::WindowMaximizeButtonHint) : !fixed_size;
    caption.strip = make_caption_strip(has_min_box, has_max_box);
    caption.has_caption = has_caption;
    caption.resizable = resizable;
    record->show_title = show_title;
    record->caption_gloss = caption_gloss;
    if (const QScreen *screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen()) {
        record->max_width = screen->geometry().width();
        record->max_height = screen->geometry().height();
    }
    caption.client_width = window.width();
    caption.client_height = window.height();

    const int id = windows_.add(std::move(record));
    SkinWindow &added = *windows_.find(id);
    added.tooltip.create(&window);
    layout_caption_buttons(added.caption.strip, window.width());
    for (std::size_t i = 0; i < added.caption.strip.buttons.size(); ++i) {
        const CaptionButton &button = added.caption.strip.buttons[i];
        added.tooltip.add_tool(static_cast<std::uint32_t>(i + 1),
                               QRect(button.rect.x, button.rect.y, button.rect.width, button.rect.height),
                               utf8_to_gbk(tooltip_text(button.kind).toStdString()));
    }

    // The themed window draws its own caption and frame.
    const bool was_visible = window.isVisible();
    // Qt keeps a window that sets its own decoration hints decorated (CustomizeWindowHint with
    // the title or box hints drops FramelessWindowHint), so the boxes having been read, the
    // customisation gives way to the frameless look.
    window.setWindowFlags((flags & ~Qt::WindowFlags(Qt::CustomizeWindowHint)) | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_OpaquePaintEvent, true);
    window.setMouseTracking(true);
    if (resizable && window.minimumSize() != window.maximumSize()) {
        window.setMinimumSize(added.min_track_width, added.min_track_height);
    }
    if (window.minimumSize() != window.maximumSize()) {
        window.setMaximumSize(window.maximumSize().boundedTo(QSize(added.max_width, added.max_height)));
    }
    added.timer = std::make_unique<QTimer>();
    added.timer->setInterval(kFadeIntervalMs);
    connect(added.timer.get(), &QTimer::timeout, this, [this, id] { fade_tick(id); });
    connect(&window, &QObject::destroyed, this, [this](QObject *gone) { forget_window(gone); });

    install_controls(id, window);
    added.dirty = true;
    window.installEventFilter(this);
    if (was_visible) {
        window.show();
    } else {
        // Composed now, while the window is yet to be shown: its layers, and the title's font
        // (10–15 ms the first time), are ready for its first frame.
        compose_window(id);
    }
    return id;
}

void SkinEngine::forget_window(const QObject *window)
{
    windows_.remove_if([window](const SkinWindow &record) {
        const bool gone = record.window.isNull() || record.window.data() == window;
        if (gone && record.timer) {
            record.timer->stop();
        }
        return gone;
    });
}

void SkinEngine::set_veil(bool controls_enabled, std::optional<int> veil_alpha, bool control_outline)
{
    skin::set_veil(settings_, controls_enabled, veil_alpha, control_outline);
}

} // namespace lorvane::skin
