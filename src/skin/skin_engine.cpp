#include "skin/skin_engine.h"

#include "skin/skin_style.h"
#include "text/encoding.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cassert>
#include <utility>

namespace lorvane::skin {
namespace {

SkinEngine *the_engine = nullptr;

constexpr int kFadeIntervalMs = 20;

QImage resource_image(const char *name)
{
    return QImage(QStringLiteral(":/lorvane/skin/") + QLatin1String(name));
}

QByteArray resource_bytes(const char *name)
{
    QFile file(QStringLiteral(":/lorvane/skin/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ColourRef colour_ref(const QColor &colour)
{
    return rgb(colour.red(), colour.green(), colour.blue());
}

ColourRef default_window_colour()
{
    return colour_ref(QApplication::palette().color(QPalette::Window));
}

// average_colour: the mean of 2,000 pixels picked at random (seeded from the clock, as the
// original picks them, so the result may differ a little between runs).
ColourRef average_colour(const QImage &picture)
{
    if (picture.isNull()) {
        return default_window_colour();
    }
    constexpr int kSamples = 2000;
    const auto now = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    for (int i = 1; i <= kSamples; ++i) {
        QRandomGenerator x_random(now + 3U * static_cast<quint32>(i));
        const int x = x_random.bounded(picture.width());
        QRandomGenerator y_random(now + static_cast<quint32>(i));
        const int y = y_random.bounded(picture.height());
        const QRgb pixel = picture.pixel(x, y);
        red += static_cast<std::uint64_t>(qRed(pixel));
        green += static_cast<std::uint64_t>(qGreen(pixel));
        blue += static_cast<std::uint64_t>(qBlue(pixel));
    }
    return rgb(static_cast<int>(red / kSamples), static_cast<int>(green / kSamples), static_cast<int>(blue / kSamples));
}

// Re-renders a picture with its free edges faded into the background colour (placements 0
// and 1, where the picture does not cover the whole client area).
QByteArray edge_faded(const QImage &picture, ColourRef background, bool right_aligned)
{
    QImage faded = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&faded);
    const QColor colour = QColor::fromRgb(to_argb(background, 255, false));
    QColor clear = colour;
    clear.setAlpha(0);
    const int band = qMax(1, qMin(faded.width(), faded.height()) / 8);
    QLinearGradient bottom(0, faded.height() - band, 0, faded.height());
    bottom.setColorAt(0, clear);
    bottom.setColorAt(1, colour);
    painter.fillRect(QRect(0, faded.height() - band, faded.width(), band), bottom);
    const int side_x = right_aligned ? 0 : faded.width() - band;
    QLinearGradient side(right_aligned ? band : side_x, 0, right_aligned ? 0 : faded.width(), 0);
    side.setColorAt(0, clear);
    side.setColorAt(1, colour);
    painter.fillRect(QRect(side_x, 0, band, faded.height()), side);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    faded.save(&buffer, "PNG");
    return bytes;
}

Qt::Edges edges_of(ResizeZone zone)
{
    switch (zone) {
    case ResizeZone::Left:
        return Qt::LeftEdge;
    case ResizeZone::Right:
        return Qt::RightEdge;
    case ResizeZone::Top:
        return Qt::TopEdge;
    case ResizeZone::Bottom:
        return Qt::BottomEdge;
    case ResizeZone::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case ResizeZone::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case ResizeZone::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case ResizeZone::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case ResizeZone::None:
        break;
    }
    return {};
}

Qt::CursorShape cursor_of(ResizeZone zone)
{
    switch (zone) {
    case ResizeZone::Left:
    case ResizeZone::Right:
        return Qt::SizeHorCursor;
    case ResizeZone::Top:
    case ResizeZone::Bottom:
        return Qt::SizeVerCursor;
    case ResizeZone::TopLeft:
    case ResizeZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case ResizeZone::TopRight:
    case ResizeZone::BottomLeft:
        return Qt::SizeBDiagCursor;
    case ResizeZone::None:
        break;
    }
    return Qt::ArrowCursor;
}

QString tooltip_text(CaptionButtonKind kind)
{
    switch (kind) {
    case CaptionButtonKind::Minimise:
        return QString::fromUtf8("最小化");
    case CaptionButtonKind::Maximise:
        return QString::fromUtf8("最大化");
    case CaptionButtonKind::Close:
        break;
    }
    return QString::fromUtf8("关闭");
}

} // namespace

SkinEngine::SkinEngine()
{
    assert(the_engine == nullptr && "one skin engine per process");
    the_engine = this;
    settings_.background = default_window_colour();
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.pixmap(QSize(17, 17))
            .toImage()
            .scaled(17, 17, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "PNG");
        icon_loaded_ = icon_.load_bytes(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    }
    const char *names[4] = {"close.png", "maximise.png", "minimise.png", "restore.png"};
    for (int i = 0; i < 4; ++i) {
        const QByteArray bytes = resource_bytes(names[i]);
        button_pictures_[i].load_bytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    check_off_ = resource_image("check_off.png");
    check_on_ = resource_image("check_on.png");
    arrows_[0] = resource_image("arrow_down.png");
    arrows_[1] = resource_image("arrow_up.png");
    arrows_[2] = resource_image("arrow_left.png");
    arrows_[3] = resource_image("arrow_right.png");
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
    added.timer = std::make_unique<QTimer>();
    added.timer->setInterval(kFadeIntervalMs);
    connect(added.timer.get(), &QTimer::timeout, this, [this, id] { fade_tick(id); });
    connect(&window, &QObject::destroyed, this, [this](QObject *gone) { forget_window(gone); });

    install_controls(id, window);
    added.dirty = true;
    window.installEventFilter(this);
    if (was_visible) {
        window.show();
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

gfx::GfxStatus SkinEngine::set_background(const std::optional<QString> &path, const std::optional<QByteArray> &bytes,
                                          std::optional<ColourRef> background, std::optional<std::int64_t> accent,
                                          Placement placement)
{
    gfx::GfxStatus status = gfx::GfxStatus::Ok;
    const bool no_picture = !path && (!bytes || bytes->isEmpty());
    if (no_picture && !background) {
        settings_.picture.clear();
        settings_.background = default_window_colour();
        picture_.dispose();
        picture_loaded_ = false;
    } else {
        QByteArray encoded = bytes.value_or(QByteArray());
        if (encoded.isEmpty() && path) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly)) {
                // A picture named by path is kept as PNG bytes.
                QImage from_file;
                from_file.loadFromData(file.readAll());
                QBuffer buffer(&encoded);
                buffer.open(QIODevice::WriteOnly);
                if (!from_file.isNull()) {
                    from_file.save(&buffer, "PNG");
                }
            }
        }
        const QImage decoded = QImage::fromData(encoded);
        settings_.background = background ? *background : average_colour(decoded);
        settings_.placement = placement;
        if ((placement == Placement::TopLeft || placement == Placement::TopRight) && !decoded.isNull()) {
            encoded = edge_faded(decoded, settings_.background, placement == Placement::TopRight);
        }
        settings_.picture.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        picture_loaded_ = !encoded.isEmpty() && picture_.load_bytes(settings_.picture);
        if (!encoded.isEmpty() && !picture_loaded_) {
            status = gfx::gfx_last_status();
            picture_.dispose();
        } else if (encoded.isEmpty() && path) {
            status = gfx::GfxStatus::FileNotFound;
        }
    }
    settings_.accent = resolve_accent(accent, settings_.background);
    ++picture_generation_;

    windows_.for_each([this](SkinWindow &record) {
        QWidget *const window = record.window.data();
        if (window != nullptr && window->isVisible()) {
            compose_window(windows_.id_of(window));
            window->update();
            for (QWidget *child : window->findChildren<QWidget *>()) {
                if (qobject_cast<QAbstractScrollArea *>(child) != nullptr) {
                    child->update();
                }
            }
        }
    });
    return status;
}

void SkinEngine::set_veil(bool controls_enabled, std::optional<int> veil_alpha, bool control_outline)
{
    skin::set_veil(settings_, controls_enabled, veil_alpha, control_outline);
}

bool SkinEngine::is_themed_control(const QWidget *widget) const
{
    for (const QPointer<QWidget> &control : themed_controls_) {
        if (control.data() == widget) {
            return true;
        }
    }
    return false;
}

void SkinEngine::theme_control(QWidget &control)
{
    if (is_themed_control(&control)) {
        return;
    }
    themed_controls_.append(&control);
    control.setStyle(style_);
    control.setAttribute(Qt::WA_Hover, true);
    if (settings_.answers_colours()) {
        // The skin behind shows through a white veil; the texts stay black.
        QPalette palette = control.palette();
        const QColor veil(255, 255, 255, settings_.veil_alpha);
        palette.setColor(QPalette::Base, veil);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::ButtonText, Qt::black);
        control.setPalette(palette);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(&control)) {
            area->viewport()->setAutoFillBackground(false);
        }
    }
    // Hover and focus looks change with the pointer and the focus; a double click on a push
    // button must not click twice.
    control.installEventFilter(this);
    theme_parts(control);
}

// A style does not pass to a widget's children, so the parts Qt builds a composite control
// from are themed with it: the edit of a spin box (whose up-down halves the spin box draws)
// and of an editable combo box, the headers of an item view (the list-view headers), the tab
// bar of a tab control.
void SkinEngine::theme_parts(QWidget &control)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(&control)) {
        for (QLineEdit *edit : spin->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            theme_control(*edit);
        }
    }
    if (auto *combo = qobject_cast<QComboBox *>(&control); combo != nullptr && combo->lineEdit() != nullptr) {
        theme_control(*combo->lineEdit());
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(&control)) {
        for (QHeaderView *header : view->findChildren<QHeaderView *>(Qt::FindDirectChildrenOnly)) {
            theme_control(*header);
            header->viewport()->setAttribute(Qt::WA_Hover, true);
        }
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(&control)) {
        theme_control(*tabs->tabBar());
    }
}

void SkinEngine::install_controls(int id, QWidget &parent)
{
    Q_UNUSED(id);
    if (!settings_.controls_enabled) {
        return;
    }
    for (QObject *object : parent.children()) {
        auto *control = qobject_cast<QWidget *>(object);
        if (control == nullptr || control->isWindow()) {
            continue;
        }
        // Containers and plain controls are themed by their own pass (apply_skin step 4).
        if (qobject_cast<QGroupBox *>(control) != nullptr || qobject_cast<QTabWidget *>(control) != nullptr) {
            continue;
        }
        if (qobject_cast<QLabel *>(control) != nullptr) {
            continue;
        }
        theme_control(*control);
    }
}

void SkinEngine::theme_container(QWidget &control, int veil_alpha)
{
    if (container(&control) != nullptr) {
        return;
    }
    containers_.push_back({&control, qBound(0, veil_alpha, 255), qobject_cast<QGroupBox *>(&control) != nullptr});
    theme_control(control);
    const int id = windows_.id_of(control.window());
    if (auto *tabs = qobject_cast<QTabWidget *>(&control)) {
        // A tab control's controls sit on its pages.
        for (int i = 0; i < tabs->count(); ++i) {
            if (QWidget *page = tabs->widget(i)) {
                install_controls(id, *page);
            }
        }
    } else {
        install_controls(id, control);
    }
    control.update();
}

const SkinContainer *SkinEngine::container(const QWidget *widget) const
{
    for (const SkinContainer &record : containers_) {
        if (record.widget != nullptr && record.widget.data() == widget) {
            return &record;
        }
    }
    return nullptr;
}

void SkinEngine::theme_plain_control(QWidget &control, int veil_alpha)
{
    // A label or picture box paints no background of its own, so the skin already shows
    // through it; it only takes the skin's style (and its children are a container's).
    theme_control(control);
    if (!control.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()) {
        install_controls(windows_.id_of(control.window()), control);
    }
    Q_UNUSED(veil_alpha);
}

bool SkinEngine::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr) {
        return false;
    }
    if (widget->isWindow()) {
        const int id = windows_.id_of(widget);
        if (SkinWindow *record = windows_.find(id)) {
            return window_event(id, *record, event);
        }
        return false;
    }
    // A themed control.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QPushButton *>(widget) != nullptr) {
        return true; // a double click gives no second click
    }
    return false;
}

bool SkinEngine::window_event(int id, SkinWindow &record, QEvent *event)
{
    QWidget &window = *record.window;
    CaptionState &caption = record.caption;
    switch (event->type()) {
    case QEvent::Paint: {
        if (caption.minimised) {
            return true;
        }
        if (record.dirty || record.back_buffer.size() != window.size()) {
            compose_window(id);
        }
        const QRect area = static_cast<QPaintEvent *>(event)->rect();
        QPainter painter(&window);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area, record.back_buffer, area);
        return true;
    }
    case QEvent::Show:
        if (caption.minimised) {
            caption.minimised = false;
        } else {
            compose_window(id);
            window.update();
        }
        return false;
    case QEvent::Resize: {
        caption.hovered = 0;
        caption.client_width = window.width();
        caption.client_height = window.height();
        if (settings_.first_size_pending) {
            settings_.first_size_pending = false;
        } else {
            record.dirty = true;
        }
        layout_caption_buttons(caption.strip, window.width());
        for (std::size_t i = 0; i < caption.strip.buttons.size(); ++i) {
            const ButtonRect &r = caption.strip.buttons[i].rect;
            record.tooltip.set_tool_rect(static_cast<std::uint32_t>(i + 1), QRect(r.x, r.y, r.width, r.height));
        }
        return false;
    }
    case QEvent::WindowStateChange:
        caption.maximised = window.isMaximized();
        caption.minimised = window.isMinimized();
        record.dirty = true;
        if (!caption.maximised && !caption.minimised && record.fixed_size.isValid()) {
            window.setFixedSize(std::exchange(record.fixed_size, QSize()));
        }
        return false;
    case QEvent::WindowTitleChange:
        if (record.show_title && caption.has_caption && !record.back_buffer.isNull() && !record.dirty) {
            draw_title(id, false, window.windowTitle());
        }
        return false;
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        carry_out(id, record, on_mouse_move(caption, hit_, p.x(), p.y()));
        return false;
    }
    case QEvent::Enter:
        on_mouse_hover(caption);
        return false;
    case QEvent::Leave:
        carry_out(id, record, on_mouse_leave(caption));
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        const QPoint p = mouse->position().toPoint();
        carry_out(id, record, on_button_press(caption, hit_, p.x(), p.y()));
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            carry_out(id, record, on_button_release(caption, hit_));
        }
        return false;
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            carry_out(id, record, on_double_click(caption, mouse->position().toPoint().y()));
        }
        return true; // not a second press
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<std::uint32_t> tool = record.tooltip.tool_at(help->pos())) {
            const ButtonRect &r = caption.strip.buttons[*tool - 1].rect;
            QToolTip::showText(help->globalPos(), tooltip_text(caption.strip.buttons[*tool - 1].kind), &window,
                               QRect(r.x, r.y, r.width, r.height));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    default:
        return false;
    }
}

void SkinEngine::carry_out(int id, SkinWindow &record, const Effects &effects)
{
    using Kind = CaptionEffect::Kind;
    QWidget &window = *record.window;
    for (const CaptionEffect &effect : effects) {
        switch (effect.kind) {
        case Kind::TrackPointer:
            // Qt sends enter and leave by itself; a move without an enter still means inside.
            on_mouse_hover(record.caption);
            break;
        case Kind::StartTimer:
            record.timer->start();
            break;
        case Kind::StopTimer:
            record.timer->stop();
            break;
        case Kind::DrawButton:
            draw_caption_button(id, effect.position, false, false, effect.alpha);
            break;
        case Kind::DrawPressed:
            draw_caption_button(id, effect.position, false, true, 0);
            break;
        case Kind::Drag:
            if (QWindow *handle = window.windowHandle()) {
                handle->startSystemMove();
            }
            break;
        case Kind::Resize:
            record.dirty = true;
            if (QWindow *handle = window.windowHandle()) {
                handle->startSystemResize(edges_of(effect.zone));
            }
            break;
        case Kind::Cursor:
            if (effect.zone == ResizeZone::None) {
                window.unsetCursor();
            } else {
                window.setCursor(cursor_of(effect.zone));
            }
            break;
        case Kind::Action:
            switch (caption_button_action(record.caption, effect.position)) {
            case ButtonAction::Close:
                window.close();
                return; // the window may be gone
            case ButtonAction::Maximise:
                record.dirty = true;
                if (window.minimumSize() == window.maximumSize()) {
                    record.fixed_size = window.minimumSize();
                    window.setMinimumSize(0, 0);
                    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                }
                window.showMaximized();
                break;
            case ButtonAction::Restore:
                record.dirty = true;
                window.showNormal();
                break;
            case ButtonAction::Minimise:
                record.dirty = true;
                window.showMinimized();
                break;
            case ButtonAction::None:
                break;
            }
            break;
        }
    }
}

void SkinEngine::fade_tick(int id)
{
    SkinWindow *record = windows_.find(id);
    if (record == nullptr || !record->window) {
        return;
    }
    ++record->timer_ticks;
    carry_out(id, *record, on_timer(record->caption));
}

QImage SkinEngine::control_background(const QWidget &control, const QRect &rect) const
{
    const QWidget *top = control.window();
    const SkinWindow *record = windows_.find(windows_.id_of(top));
    if (record == nullptr || record->back_buffer.isNull()) {
        return {};
    }
    const QPoint origin = control.mapTo(top, rect.topLeft());
    return record->back_buffer.copy(QRect(origin, rect.size()));
}

} // namespace lorvane::skin
