// The themed login and update windows at the device pixel ratio of the test's screen (the test
// runs once per ratio, QT_SCALE_FACTOR 1, 1.5 and 2, offscreen and under Xvfb, and once on two
// screens of different ratios): the back buffer holds the screen's pixels and reaches the window
// one for one, the caption title is as sharp as a plain label, frame and caption buttons lie on
// their device pixels, live redraws of neighbouring caption buttons leave no seam, and with the
// mask applied no magenta shows.
#include "app/login_window.h"
#include "app/update_window.h"
#include "skin/apply_skin.h"
#include "skin/device_pixels.h"
#include "skin/skin_engine.h"
#include "text/encoding.h"

#include "qt_application.h"
#include "skin_test_pictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace lorvane::skin {
namespace {

using test_pictures::flat_picture;

// What the window shows, in device pixels.
QImage shown(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void send_mouse(QWidget &window, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, QPointF(at), window.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

QPoint centre_of(const CaptionButton &button)
{
    return {button.rect.x + button.rect.width / 2, button.rect.y + button.rect.height / 2};
}

// The anti-aliased edges of light glyphs on a black ground, row by row: each run of
// in-between pixels (coverage from 10 % to 90 %) leading from the ground to full ink, by its
// length in device pixels. A picture blown up from fewer pixels has its edges as many times
// wider.
std::vector<int> edge_widths(const QImage &picture, const QRect &area)
{
    enum Class { Ground, Between, Ink };
    const auto class_of = [&](int x, int y) {
        const int grey = qGray(picture.pixel(x, y));
        return grey < 26 ? Ground : (grey > 229 ? Ink : Between);
    };
    std::vector<int> widths;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int x = area.left();
        while (x <= area.right()) {
            if (class_of(x, y) != Between) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= area.right() && class_of(x, y) == Between) {
                ++x;
            }
            if (start > area.left() && x <= area.right()) {
                const Class before = class_of(start - 1, y);
                const Class after = class_of(x, y);
                if (before != after) {
                    widths.push_back(x - start);
                }
            }
        }
    }
    return widths;
}

double mean(const std::vector<int> &values)
{
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

TEST(DevicePixels, RectanglesRoundOutwardAndSizesAsQtSizesAWindow)
{
    struct Case {
        qreal ratio;
        QRect logical;
        QRect device;
        QRect cover; // the logical pixels touching `device`
    };
    const Case cases[] = {
        {1, {10, 0, 2, 1}, {10, 0, 2, 1}, {10, 0, 2, 1}},
        {2, {11, 1, 1, 1}, {22, 2, 2, 2}, {11, 1, 1, 1}},
        {1.5, {10, 0, 2, 1}, {15, 0, 3, 2}, {10, 0, 2, 2}},
        {1.5, {11, 1, 1, 1}, {16, 1, 2, 2}, {10, 0, 2, 2}},
        {1.25, {1, 1, 1, 1}, {1, 1, 2, 2}, {0, 0, 3, 3}},
        // 330 x 1.1 lands a hair past 363: no pixel more.
        {1.1, {0, 0, 330, 10}, {0, 0, 363, 11}, {0, 0, 330, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(device_rect(c.logical, c.ratio), c.device);
        EXPECT_EQ(logical_cover(c.device, c.ratio), c.cover);
    }
    EXPECT_EQ(device_size(QSize(380, 251), 1.5), QSize(570, 377));
    EXPECT_EQ(device_size(QSize(333, 333), 1.25), QSize(416, 416));
    EXPECT_TRUE(device_rect(QRect(), 2).isEmpty());
}

class SkinScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_ = std::make_unique<SkinEngine>();
        ratio_ = QGuiApplication::primaryScreen()->devicePixelRatio();
    }
    void TearDown() override { engine_.reset(); }

    // The login window with the program's skin, shown and composed.
    std::unique_ptr<app::LoginWindow> themed_login(const QByteArray &picture = background_picture())
    {
        auto login = std::make_unique<app::LoginWindow>();
        apply_skin(*login, picture, kProgramVeilAlpha);
        login->show();
        EXPECT_TRUE(test::wait_for([&] { return record(*login).full_compositions > 0; }));
        return login;
    }

    SkinWindow &record(const QWidget &window) { return *engine_->window_record(engine_->window_id(&window)); }

    std::unique_ptr<SkinEngine> engine_;
    qreal ratio_ = 1;
};

TEST_F(SkinScaleTest, LoginWindowIsComposedInTheScreensPixelsAndShownOneForOne)
{
    auto login = themed_login();
    SkinWindow &window = record(*login);
    ASSERT_EQ(login->devicePixelRatio(), ratio_);
    EXPECT_EQ(window.back_buffer.size(), device_size(app::LoginWindow::kDesignSize, ratio_));
    EXPECT_EQ(window.caption_cache.size(), device_size(QSize(330, 25), ratio_));

    // The caption band on the window is the back buffer's, pixel for pixel (nothing blown up).
    const QImage screen = shown(*login);
    ASSERT_EQ(screen.size(), window.back_buffer.size());
    const QRect band = device_rect(QRect(0, 0, 330, 24), ratio_);
    EXPECT_EQ(screen.copy(band), window.back_buffer.copy(band));
}

TEST_F(SkinScaleTest, FrameAndCloseButtonLieOnTheirDevicePixels)
{
    auto login = themed_login(flat_picture(QColor(0, 128, 0)));
    const SkinWindow &window = record(*login);
    const QImage &buffer = window.back_buffer;
    const QImage screen = shown(*login);
    // The left edge: the black stroke over logical column 0, the white one over column 1, then
    // the picture; device columns wholly inside each.
    const int row = qRound(100 * ratio_);
    const auto columns = [&](double from, double to) {
        std::vector<int> inside;
        for (int x = qCeil(from * ratio_ - 1e-9); x + 1 <= qFloor(to * ratio_ + 1e-9); ++x) {
            inside.push_back(x);
        }
        return inside;
    };
    for (const QImage *picture : {&buffer, &screen}) {
        SCOPED_TRACE(picture == &buffer ? "back buffer" : "window");
        for (const int x : columns(0, 1)) {
            EXPECT_LT(picture->pixelColor(x, row).green(), 60) << x;
        }
        for (const int x : columns(1, 2)) {
            EXPECT_GT(picture->pixelColor(x, row).red(), 150) << x;
        }
        for (const int x : columns(2, 4)) {
            EXPECT_EQ(picture->pixelColor(x, row), QColor(0, 128, 0)) << x;
        }
    }

    // The close glyph: at a whole ratio the picture for it lies pixel for pixel at the
    // button's place (its opaque pixels show as they are); at 1.5 the 2x picture is scaled.
    const CaptionButton &close = window.caption.strip.buttons.back();
    const QImage glyph(ratio_ > 1 ? QStringLiteral(":/lorvane/skin/close@2x.png")
                                  : QStringLiteral(":/lorvane/skin/close.png"));
    ASSERT_FALSE(glyph.isNull());
    const int scale = glyph.width() / 38;
    if (ratio_ != scale) {
        GTEST_SKIP() << "a fractional ratio scales the picture";
    }
    const QPoint origin((close.rect.x - 1) * scale, (window.caption.strip.strip_y + 1) * scale);
    int opaque = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (qAlpha(glyph.pixel(x, y)) == 255) {
                ++opaque;
                EXPECT_EQ(buffer.pixel(origin + QPoint(x, y)), glyph.pixel(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(opaque, 4 * scale * scale);
}

TEST_F(SkinScaleTest, FrameLiesOnTheWindowsLastDeviceRowAndColumn)
{
    // 380 x 251: at 1.5 the window is 376.5 device pixels high, which Qt makes 377; the frame's
    // black stroke lies on the last of them (not the magenta under the picture's rounded clip).
    app::UpdateWindow update;
    apply_skin(update, flat_picture(QColor(0, 128, 0)), kProgramVeilAlpha);
    update.show();
    ASSERT_TRUE(test::wait_for([&] { return record(update).full_compositions > 0; }));
    const QImage screen = shown(update);
    ASSERT_EQ(screen.size(), record(update).back_buffer.size());
    const int corner = qCeil(8 * ratio_);
    for (int x = corner; x < screen.width() - corner; ++x) {
        const QColor colour = screen.pixelColor(x, screen.height() - 1);
        EXPECT_LT(std::max(colour.red(), colour.green()), 60) << "bottom row at " << x;
    }
    for (int y = corner; y < screen.height() - corner; ++y) {
        const QColor colour = screen.pixelColor(screen.width() - 1, y);
        EXPECT_LT(std::max(colour.red(), colour.green()), 60) << "right column at " << y;
    }
}

TEST_F(SkinScaleTest, CaptionTitleIsAsSharpAsAPlainLabelWithItsFont)
{
    // The band black and the halo black too, so that the title's white glyphs stand alone on
    // the ground, as the label's do on its own.
    auto login = themed_login(flat_picture(Qt::black));
    SkinWindow &window = record(*login);
    window.title_halo_colour = 0x000000;
    window.title_layer.reset();
    window.dirty = true;
    login->repaint();
    ASSERT_NE(window.title_font_object, nullptr);
    gfx::GfxFontFamily family;
    ASSERT_TRUE(window.title_font_object->family(family));
    QFont font(QString::fromStdString(gbk_to_utf8(family.name())));
    font.setPixelSize(12);
    font.setBold(true);

    QLabel label(login->windowTitle());
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.adjustSize();
    label.show();
    ASSERT_EQ(label.devicePixelRatio(), ratio_);
    const QImage label_pixels = shown(label);
    const std::vector<int> plain = edge_widths(label_pixels, label_pixels.rect());

    // Right of the icon, left of the close button, below the frame.
    const QImage caption_pixels = shown(*login);
    const std::vector<int> title = edge_widths(caption_pixels, device_rect(QRect(28, 3, 250, 20), ratio_));
    ASSERT_GT(plain.size(), 20U);
    ASSERT_GT(title.size(), 20U);
    // No wider than the label's, give or take a device pixel; and, since the widening of a
    // picture blown up from fewer pixels is in proportion (half as wide again at 1.5), no more
    // than a quarter wider either.
    const double title_width = mean(title);
    const double label_width = mean(plain);
    EXPECT_LE(title_width, label_width + 1)
        << "the title's edges: " << title_width << " device pixels over " << title.size()
        << " edges; the label's: " << label_width << " over " << plain.size();
    EXPECT_LE(title_width, 1.25 * label_width)
        << "the title's edges: " << title_width << "; the label's: " << label_width;
}

TEST_F(SkinScaleTest, FadesAcrossNeighbouringCaptionButtonsLeaveTheirPixelsAsAComposition)
{
    app::UpdateWindow update;
    apply_skin(update, background_picture(), kProgramVeilAlpha);
    update.show();
    SkinWindow &window = record(update);
    const int id = engine_->window_id(&update);
    ASSERT_TRUE(test::wait_for([&] { return window.full_compositions > 0; }));
    const std::vector<CaptionButton> buttons = window.caption.strip.buttons;
    ASSERT_EQ(buttons.size(), 3U);
    const QImage composed = window.back_buffer.copy();
    const QRect band = device_rect(QRect(0, 0, update.width(), 25), ratio_);

    // The pointer over each button in turn: it fades in while the one before fades out, each
    // redrawn live over the device pixels they share. Then the pixels are those of a
    // composition with that button hot.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&update, &enter);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        send_mouse(update, QEvent::MouseMove, centre_of(buttons[i]));
        window.timer->stop(); // the fade is stepped here
        for (int tick = 0; tick < 8; ++tick) {
            engine_->fade_tick(id);
        }
        const QImage live = window.back_buffer.copy(band);
        window.dirty = true;
        engine_->compose_window(id);
        engine_->draw_caption_button(id, static_cast<int>(i) + 1, true, false, 240);
        EXPECT_EQ(live, window.back_buffer.copy(band));
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&update, &leave);
    for (int tick = 0; tick < 9; ++tick) {
        engine_->fade_tick(id);
    }
    EXPECT_EQ(window.back_buffer, composed) << "every button back to its normal look";
    EXPECT_EQ(shown(update).copy(band), composed.copy(band));
}

TEST_F(SkinScaleTest, OnAScreenWithMasksNoMagentaShows)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "the offscreen platform applies no mask";
    }
    // The mask stays in logical pixels; the picture's rounded clip and the frame are drawn at
    // the device's: no device pixel the mask keeps shows the clear under the clip.
    auto login = themed_login();
    app::UpdateWindow update;
    apply_skin(update, background_picture(), kProgramVeilAlpha);
    update.show();
    for (QWidget *window : {static_cast<QWidget *>(login.get()), static_cast<QWidget *>(&update)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->move(40, 40);
        window->raise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);
        const QImage screen = window->screen()->grabWindow(0, 40, 40, window->width(), window->height()).toImage();
        ASSERT_EQ(screen.size(), device_size(window->size(), ratio_));
        int magenta = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QColor colour = screen.pixelColor(x, y);
                magenta += colour.red() > 150 && colour.blue() > 150 && colour.green() < 100 ? 1 : 0;
            }
        }
        EXPECT_EQ(magenta, 0);
        EXPECT_EQ(screen.pixelColor(0, 0), QColor(Qt::black)) << "the corner cut by the mask shows the root window";
        window->hide();
    }
}

TEST_F(SkinScaleTest, MovedToAScreenOfAnotherRatioTheWindowIsComposedAtIt)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio()) {
        GTEST_SKIP() << "needs two screens of different ratios";
    }
    auto login = themed_login(flat_picture(QColor(0, 128, 0)));
    SkinWindow &window = record(*login);
    const qreal first = screens[0]->devicePixelRatio();
    const qreal second = screens[1]->devicePixelRatio();
    ASSERT_EQ(window.back_buffer.size(), device_size(app::LoginWindow::kDesignSize, first));
    const QSize first_layer = window.frame_layer != nullptr ? QSize(static_cast<int>(window.frame_layer->width()),
                                                                    static_cast<int>(window.frame_layer->height()))
                                                            : QSize();

    login->move(screens[1]->geometry().topLeft() + QPoint(20, 20));
    ASSERT_TRUE(test::wait_for([&] { return login->devicePixelRatio() == second; }));
    // What the window shows there (its next paint).
    const QImage screen = shown(*login);
    EXPECT_EQ(window.ratio, second);
    EXPECT_EQ(window.back_buffer.size(), device_size(app::LoginWindow::kDesignSize, second));
    ASSERT_NE(window.frame_layer, nullptr);
    EXPECT_EQ(QSize(static_cast<int>(window.frame_layer->width()), static_cast<int>(window.frame_layer->height())),
              device_size(app::LoginWindow::kDesignSize, second))
        << "the layers made again (they were " << first_layer.width() << "x" << first_layer.height() << ")";
    const QRect band = device_rect(QRect(0, 0, 330, 24), second);
    EXPECT_EQ(screen.copy(band), window.back_buffer.copy(band));
}

} // namespace
} // namespace lorvane::skin
