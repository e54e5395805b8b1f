// Themed windows offscreen: the record, the composition into the back buffer, the caption
// buttons driven by real pointer events, the fades, and pictures that do not decode.
#include "skin/apply_skin.h"
#include "skin/skin_engine.h"

#include "qt_application.h"
#include "skin_test_pictures.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace lorvane::skin {
namespace {

using test_pictures::encoded;
using test_pictures::flat_picture;

// Builds a mouse event at a window-relative point along with its global position; moves carry no
// button, presses and releases carry the left one, and buttons is the held state, none by default
// as on a release.
void send_mouse(QWidget &window, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), window.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// Positions are 1-based with 1 as the first caption button, so close is the button count and
// find_maximise_button's 2 is the middle of three.
QPoint centre_of(const SkinWindow &record, int position)
{
    const ButtonRect &r = record.caption.strip.buttons[static_cast<std::size_t>(position - 1)].rect;
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The close button is always the last.
int close_position(const SkinWindow &record)
{
    // The button count, which as a 1-based position is the last button.
    return static_cast<int>(record.caption.strip.buttons.size());
}

// A point of the close button away from its glyph.
QPoint close_face(const SkinWindow &record)
{
    const ButtonRect &r = record.caption.strip.buttons.back().rect;
    // x is 5 pixels into the button, and y is 4 from the window's top, near the top of the band
    // rather than at the rect's centre.
    return {r.x + 5, 4};
}

class SkinWindowTest : public ::testing::Test {
protected:
    // A fresh engine per test, so settings such as first_size_pending start anew each time.
    void SetUp() override { engine_ = std::make_unique<SkinEngine>(); }
    void TearDown() override { engine_.reset(); }

    // A login-sized window with an edit and a button below the caption band.
    std::unique_ptr<QWidget> make_window()
    {
        auto window = std::make_unique<QWidget>();
        // The window is fixed at 330x186, so theming treats it as not resizable; the children are
        // named so findChild can reach them.
        window->setFixedSize(330, 186);
        window->setWindowTitle(QStringLiteral("Lorvane"));
        auto *edit = new QLineEdit(window.get());
        edit->setObjectName(QStringLiteral("edit"));
        edit->setGeometry(114, 60, 176, 24);
        auto *button = new QPushButton(QStringLiteral("OK"), window.get());
        button->setObjectName(QStringLiteral("button"));
        button->setGeometry(104, 147, 128, 27);
        return window;
    }

    std::unique_ptr<SkinEngine> engine_;
};

TEST_F(SkinWindowTest, ThemingTwiceKeepsTheFirstRecordAndTheCaptionIsAtLeast25)
{
    auto window = make_window();
    // The second argument sets the caption height, 40 here.
    const int id = engine_->theme_window(*window, 40, true, false);
    // Theming a second time returns the same id and keeps the first record's height of 40 as the
    // only record.
    EXPECT_EQ(engine_->theme_window(*window, 60, true, true), id);
    EXPECT_EQ(engine_->window_record(id)->caption.caption_height, 40);
    EXPECT_FALSE(engine_->window_record(id)->caption.resizable);
    EXPECT_EQ(engine_->themed_window_count(), 1);
    EXPECT_EQ(engine_->window_record(id)->caption.strip.buttons.size(), 1U) << "a fixed-size window: close only";
    // Theming makes the window frameless; the caption comes from the engine's own drawing.
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

    auto low = make_window();
    // A height of 10 is raised to 25.
    EXPECT_EQ(engine_->window_record(engine_->theme_window(*low, 10))->caption.caption_height, 25);
}

TEST_F(SkinWindowTest, CaptionButtonsFollowTheWindowsBoxes)
{
    using K = CaptionButtonKind;
    // A window's own hints: the title and close box, plus the boxes each case adds.
    const Qt::WindowFlags own = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags both = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    struct Case {
        const char *name;
        bool fixed_size;
        std::optional<Qt::WindowFlags> hints;
        std::vector<K> kinds;
        // strip_width grows by 27 per button: 41 for one, 68 for two and 95 for three.
        int strip_width;
    };
    const Case cases[] = {
        {"fixed size, default decoration (the login window)", true, std::nullopt, {K::Close}, 41},
        {"resizable, default decoration", false, std::nullopt, {K::Minimise, K::Maximise, K::Close}, 95},
        {"fixed size with its own minimise and maximise boxes (the update window)",
         true,
         own | both,
         {K::Minimise, K::Maximise, K::Close},
         95},
        {"its own minimise box only", false, own | Qt::WindowMinimizeButtonHint, {K::Minimise, K::Close}, 68},
        {"its own hints without boxes", false, own, {K::Close}, 41},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = make_window();
        // Clearing the fixed size makes the window resizable, which by default brings minimise and
        // maximise boxes.
        if (!c.fixed_size) {
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        if (c.hints) {
            // Own hints replace the defaults, so the boxes follow the flags even on a fixed-size
            // window, as in the third case.
            window->setWindowFlags(*c.hints);
        }
        const SkinWindow &record = *engine_->window_record(engine_->theme_window(*window, std::nullopt, true, false));
        ASSERT_EQ(record.caption.strip.buttons.size(), c.kinds.size());
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(record.caption.strip.buttons[i].kind, c.kinds[i]) << i;
        }
        EXPECT_EQ(record.caption.strip.strip_width, c.strip_width);
        // The strip ends at the right edge: for the 330-wide window with one button, 330 - 41 + 1
        // = 290.
        EXPECT_EQ(record.caption.strip.strip_x, window->width() - c.strip_width + 1);
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    }
}

TEST_F(SkinWindowTest, MaximiseBoxOfAFixedSizeWindowMaximisesAndRestoresItsSize)
{
    auto window = make_window();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    const int id = engine_->theme_window(*window, std::nullopt, true, false);
    window->show();
    QApplication::processEvents();
    SkinWindow &record = *engine_->window_record(id);
    // With minimise, maximise and close present, maximise is at position 2.
    const int maximise = find_maximise_button(record.caption.strip);
    ASSERT_EQ(maximise, 2);
    // Press with the left button held and release with none, then let the resulting state changes
    // be processed.
    const auto click = [&] {
        const QPoint at = centre_of(record, maximise);
        send_mouse(*window, QEvent::MouseButtonPress, at, Qt::LeftButton);
        send_mouse(*window, QEvent::MouseButtonRelease, at);
        QApplication::processEvents();
    };
    click();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(record.caption.maximised);
    EXPECT_NE(window->size(), QSize(330, 186)) << "the fixed size is let loose while maximised";
    click();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(record.caption.maximised);
    // Restoring returns the window to the 330x186 size that maximising had let loose.
    EXPECT_EQ(window->size(), QSize(330, 186));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed again";
}

TEST_F(SkinWindowTest, ClosingTheFirstOfTwoWindowsLeavesTheSecondItsId)
{
    auto first = make_window();
    auto second = make_window();
    const int first_id = engine_->theme_window(*first);
    const int second_id = engine_->theme_window(*second);
    // Destroying the first window drops its record, while the second window's id and widget
    // pointer must stay as they were.
    first.reset();
    EXPECT_EQ(engine_->window_id(second.get()), second_id);
    EXPECT_EQ(engine_->window_record(second_id)->window.data(), second.get());
    EXPECT_EQ(engine_->window_record(first_id), nullptr);
    auto third = make_window();
    const int third_id = engine_->theme_window(*third);
    EXPECT_NE(third_id, first_id) << "a closed window's id is never given to another";
    EXPECT_EQ(engine_->window_record(second_id)->window.data(), second.get());
}

TEST_F(SkinWindowTest, CompositionShowsThePictureTheFrameTheTitleAndCutsTheCorners)
{
    auto window = make_window();
    engine_->set_background(std::nullopt, flat_picture(QColor(0, 128, 0)), std::nullopt, std::nullopt,
                            Placement::Stretched);
    const int id = engine_->theme_window(*window, std::nullopt, true, false);
    // Composes without showing the window; the back buffer takes the window's size and dirty is
    // cleared.
    engine_->compose_window(id);
    const SkinWindow &record = *engine_->window_record(id);
    ASSERT_EQ(record.back_buffer.size(), QSize(330, 186));
    EXPECT_FALSE(record.dirty);
    // The picture, stretched over the client area.
    EXPECT_EQ(record.back_buffer.pixelColor(150, 120), QColor(0, 128, 0));
    EXPECT_EQ(record.back_buffer.pixelColor(320, 170), QColor(0, 128, 0));
    // Average colour of a flat picture is its colour.
    EXPECT_EQ(engine_->settings().background, rgb(0, 128, 0));
    // The outer frame: black at alpha 180 over the picture on the left edge.
    for (const QPoint at : {QPoint(0, 100), QPoint(329, 100), QPoint(165, 0), QPoint(165, 185)}) {
        // The midpoints of all four edges: with the picture's green at 128, a value under 60 means
        // the dark frame covers them.
        EXPECT_LT(record.back_buffer.pixelColor(at).green(), 60) << at.x() << "," << at.y();
    }
    // Inside it, the white stroke lightens the picture.
    EXPECT_GT(record.back_buffer.pixelColor(1, 100).red(), 150);
    // The mask cuts the corners and keeps the rest.
    const QRegion mask = window->mask();
    // The outermost corners are cut, while a point 3 pixels in, the edge midpoints and the right
    // edge are kept.
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(329, 185)));
    EXPECT_TRUE(mask.contains(QPoint(3, 3)));
    EXPECT_TRUE(mask.contains(QPoint(165, 0)));
    EXPECT_TRUE(mask.contains(QPoint(329, 93)));
    // The title (with its halo) is drawn over the cached band: white and grey pixels appear
    // where the band was green.
    int light = 0;
    // Counts pixels with red and blue above 200 in the title's area, x 29 to 89 and y 8 to 21; the
    // green picture has neither, so more than 20 means the title was drawn.
    for (int y = 8; y < 22; ++y) {
        for (int x = 29; x < 90; ++x) {
            const QColor c = record.back_buffer.pixelColor(x, y);
            light += (c.red() > 200 && c.blue() > 200) ? 1 : 0;
        }
    }
    EXPECT_GT(light, 20);
    EXPECT_EQ(record.caption_cache.pixelColor(50, 14), QColor(0, 128, 0)) << "the cache holds the band without title";
}

TEST_F(SkinWindowTest, FirstSizeNotificationOfTheProcessDoesNotMarkDirty)
{
    auto window = make_window();
    window->setMinimumSize(0, 0); // resizable: all three caption buttons
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int id = engine_->theme_window(*window);
    SkinWindow &record = *engine_->window_record(id);
    window->show();
    QApplication::processEvents();
    // Showing has already sent the first size notification, so composing now leaves the window
    // clean.
    engine_->compose_window(id);
    ASSERT_FALSE(record.dirty);
    EXPECT_FALSE(engine_->settings().first_size_pending) << "showing sent the first size notification";

    // A later size marks dirty and lays the buttons out again.
    const int compositions = record.full_compositions;
    // Any later size marks the window dirty; the full composition that follows resizes the back
    // buffer and moves the strip to 400 - strip_width + 1.
    window->resize(400, 200);
    QApplication::processEvents();
    EXPECT_EQ(record.full_compositions, compositions + 1) << "the size marked the window dirty";
    EXPECT_EQ(record.back_buffer.size(), QSize(400, 200));
    EXPECT_EQ(record.caption.strip.strip_x, 400 - record.caption.strip.strip_width + 1);
}

TEST_F(SkinWindowTest, FirstSizeNotificationClearsThePendingFlagOnly)
{
    auto window = make_window();
    const int id = engine_->theme_window(*window);
    SkinWindow &record = *engine_->window_record(id);
    engine_->compose_window(id);
    // The fresh engine has not seen a size notification yet, and composing alone does not clear
    // the flag.
    ASSERT_TRUE(engine_->settings().first_size_pending);
    // An unchanged size sent by hand: the first notification only clears the pending flag, while
    // the second, with the same size, marks the window dirty.
    QResizeEvent first(QSize(330, 186), QSize(330, 186));
    QApplication::sendEvent(window.get(), &first);
    EXPECT_FALSE(record.dirty);
    EXPECT_FALSE(engine_->settings().first_size_pending);
    QResizeEvent second(QSize(330, 186), QSize(330, 186));
    QApplication::sendEvent(window.get(), &second);
    EXPECT_TRUE(record.dirty);
}

TEST_F(SkinWindowTest, FadeOfEightTicksRedrawsOnlyTheButtonAndEndsRed)
{
    auto window = make_window();
    // A green picture, so the close button's red fade stands out against it.
    engine_->set_background(std::nullopt, flat_picture(QColor(0, 128, 0)), std::nullopt, std::nullopt,
                            Placement::Stretched);
    const int id = engine_->theme_window(*window, std::nullopt, true, false);
    window->show();
    QApplication::processEvents();
    SkinWindow &record = *engine_->window_record(id);
    const int compositions = record.full_compositions;
    // The whole buffer before the fade; the later check compares columns 0 to 249, left of the
    // strip, which starts at 290 for one button on a 330-wide window.
    const QImage before = record.back_buffer.copy();

    const QPoint close = centre_of(record, close_position(record));
    const QPoint face = close_face(record);
    // Enter followed by a move onto close starts the fade timer; the ticks are then driven by hand
    // for a fixed count.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window.get(), &enter);
    send_mouse(*window, QEvent::MouseMove, close);
    EXPECT_TRUE(record.timer->isActive());
    for (int tick = 0; tick < 4; ++tick) {
        // Four ticks, halfway through an eight-tick fade.
        engine_->fade_tick(id);
    }
    // face sits on the button's background, where the fade's red shows.
    const QColor mid = record.back_buffer.pixelColor(face);
    for (int tick = 0; tick < 4; ++tick) {
        engine_->fade_tick(id);
    }
    const QColor hot = record.back_buffer.pixelColor(face);
    EXPECT_EQ(record.full_compositions, compositions) << "a fade never recomposes the window";
    EXPECT_GT(mid.red(), before.pixelColor(face).red());
    EXPECT_GT(hot.red(), mid.red());
    EXPECT_GT(hot.red(), 180);
    EXPECT_LT(hot.green(), 110);
    // Nothing outside the button changed.
    EXPECT_EQ(record.back_buffer.copy(0, 0, 250, 186), before.copy(0, 0, 250, 186));

    // Leaving fades out; the timer stops once the fade-out is over.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.get(), &leave);
    // Eight ticks undo the eight of the fade-in, after which the timer must be stopped.
    for (int tick = 0; tick < 8; ++tick) {
        engine_->fade_tick(id);
    }
    EXPECT_FALSE(record.timer->isActive());
    EXPECT_EQ(record.full_compositions, compositions);
    EXPECT_EQ(record.back_buffer, before) << "the button is back to its normal look";
}

TEST_F(SkinWindowTest, ReleaseOnCloseAfterAPressBelowTheBandClosesTheWindow)
{
    auto window = make_window();
    const int id = engine_->theme_window(*window, std::nullopt, true, false);
    window->show();
    QApplication::processEvents();
    SkinWindow &record = *engine_->window_record(id);
    const QPoint close = centre_of(record, close_position(record));

    // Press on close, move off the strip, release: nothing.
    send_mouse(*window, QEvent::MouseButtonPress, close, Qt::LeftButton);
    send_mouse(*window, QEvent::MouseMove, QPoint(60, 120), Qt::LeftButton);
    send_mouse(*window, QEvent::MouseButtonRelease, QPoint(60, 120));
    EXPECT_TRUE(window->isVisible());
    // A double click in the band of a window that is not resizable does nothing either.
    send_mouse(*window, QEvent::MouseButtonDblClick, QPoint(60, 10), Qt::LeftButton);
    EXPECT_FALSE(window->isMaximized());

    // Closing follows where the release lands, not where the press began.
    send_mouse(*window, QEvent::MouseButtonPress, QPoint(60, 120), Qt::LeftButton);
    send_mouse(*window, QEvent::MouseMove, close, Qt::LeftButton);
    send_mouse(*window, QEvent::MouseButtonRelease, close);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SkinWindowTest, PressedButtonIsDrawnLive)
{
    auto window = make_window();
    engine_->set_background(std::nullopt, flat_picture(QColor(0, 128, 0)), std::nullopt, std::nullopt,
                            Placement::Stretched);
    const int id = engine_->theme_window(*window, std::nullopt, true, false);
    engine_->compose_window(id);
    SkinWindow &record = *engine_->window_record(id);
    const QPoint close = centre_of(record, close_position(record));
    // The pressed look is drawn into the back buffer at once, with no fade tick and no event loop
    // pass.
    send_mouse(*window, QEvent::MouseButtonPress, close, Qt::LeftButton);
    // The pressed close button is red at its top.
    EXPECT_GT(record.back_buffer.pixelColor(close_face(record)).red(), 200);
    // The engine's hit record holds the 1-based position of the pressed button.
    EXPECT_EQ(engine_->engine_hit().last_hit, close_position(record));
}

TEST_F(SkinWindowTest, TitleChangeRedrawsTheTitleWithoutRecomposing)
{
    auto window = make_window();
    engine_->set_background(std::nullopt, flat_picture(QColor(0, 128, 0)), std::nullopt, std::nullopt,
                            Placement::Stretched);
    const int id = engine_->theme_window(*window, std::nullopt, true, false);
    engine_->compose_window(id);
    SkinWindow &record = *engine_->window_record(id);
    // The top-left 200x25 area, where the title sits in the caption band.
    const QImage before = record.back_buffer.copy(0, 0, 200, 25);
    const int compositions = record.full_compositions;
    // Setting the title alone redraws the band, and no full composition is counted.
    window->setWindowTitle(QStringLiteral("Another title, longer"));
    EXPECT_NE(record.back_buffer.copy(0, 0, 200, 25), before);
    EXPECT_EQ(record.full_compositions, compositions);
}

TEST_F(SkinWindowTest, AWindowThemedBeforeItShowsIsComposedAtOnce)
{
    // Its layers (the title's font among them) are made while it waits to be shown, not in the
    // way of its first frame.
    auto window = make_window();
    engine_->set_background(std::nullopt, flat_picture(QColor(0, 128, 0)), std::nullopt, std::nullopt,
                            Placement::Stretched);
    ASSERT_FALSE(window->isVisible());
    const int id = engine_->theme_window(*window, std::nullopt, true, false);
    const SkinWindow &record = *engine_->window_record(id);
    // Theming a hidden window composes it once, before it is shown.
    EXPECT_EQ(record.full_compositions, 1);
    EXPECT_TRUE(record.title_layer);
    EXPECT_EQ(record.back_buffer.size(), window->size());
}

TEST_F(SkinWindowTest, AverageColourSamplesTheWholePicture)
{
    // Four quarters whose mean is mid grey: samples bunched in a strip of the picture (a
    // generator whose neighbouring seeds draw near numbers) would lean to one quarter's colour.
    QImage quarters(200, 100, QImage::Format_RGB32);
    // White fills the bottom-right quarter; each channel then averages (255 + 0 + 0 + 255) / 4 =
    // 127.5 over the four quarters.
    quarters.fill(Qt::white);
    QPainter painter(&quarters);
    painter.fillRect(0, 0, 100, 50, QColor(255, 0, 0));
    painter.fillRect(100, 0, 100, 50, QColor(0, 255, 0));
    painter.fillRect(0, 50, 100, 50, QColor(0, 0, 255));
    painter.end();
    // Three rounds, each setting the same bytes again, so a sample set that leans one way in any
    // round fails.
    for (int round = 0; round < 3; ++round) {
        engine_->set_background(std::nullopt, encoded(quarters, "PNG"), std::nullopt, std::nullopt,
                                Placement::Stretched);
        const auto mean = static_cast<int>(engine_->settings().background);
        // All three channels are held to 127 within 15, so the order in which they are read does
        // not matter.
        for (const int channel : {mean & 0xFF, (mean >> 8) & 0xFF, (mean >> 16) & 0xFF}) {
            EXPECT_NEAR(channel, 127, 15) << "round " << round;
        }
    }
}

TEST_F(SkinWindowTest, APictureDecodedAheadIsTheOneShownAndOnlyForItsOwnBytes)
{
    struct Case {
        const char *name;
        QColor decoded_ahead;
        QColor set;
    };
    // The same bytes take the picture decoded ahead; other bytes are decoded as they come, the
    // decoded-ahead picture never standing in for them.
    const Case cases[] = {
        {"same bytes", QColor(0, 128, 0), QColor(0, 128, 0)},
        {"other bytes", QColor(200, 0, 0), QColor(0, 0, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Decodes the bytes of one colour ahead, after which set_background gets either the same
        // bytes or other ones.
        engine_->decode_ahead(flat_picture(c.decoded_ahead));
        EXPECT_EQ(engine_->set_background(std::nullopt, flat_picture(c.set), std::nullopt, std::nullopt,
                                          Placement::Stretched),
                  gfx::GfxStatus::Ok);
        EXPECT_EQ(engine_->settings().background, rgb(c.set.red(), c.set.green(), c.set.blue()));
        auto window = make_window();
        const int id = engine_->theme_window(*window, std::nullopt, true, false);
        const SkinWindow &record = *engine_->window_record(id);
        // Away from the caption and the controls, the picture shows through.
        const QColor shown = record.back_buffer.pixelColor(20, 170);
        // (20, 170) lies below the edit and to the left of the button.
        EXPECT_NEAR(shown.red(), c.set.red(), 2);
        EXPECT_NEAR(shown.green(), c.set.green(), 2);
        EXPECT_NEAR(shown.blue(), c.set.blue(), 2);
    }
}

TEST_F(SkinWindowTest, AccentFollowsTheBackgroundOrReturnsToTheDefault)
{
    // An accent of -1 follows the background colour; leaving it out in the next call returns to
    // the default.
    engine_->set_background(std::nullopt, std::nullopt, rgb(10, 20, 30), -1);
    EXPECT_EQ(engine_->settings().accent, rgb(10, 20, 30));
    EXPECT_EQ(engine_->settings().background, rgb(10, 20, 30));
    engine_->set_background(std::nullopt, std::nullopt, rgb(10, 20, 30));
    EXPECT_EQ(engine_->settings().accent, rgb(34, 202, 221));
}

TEST_F(SkinWindowTest, BrokenPicturesGiveTheBackgroundColourAndAStatus)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QByteArray png = encoded(picture, "PNG");
    const QByteArray jpeg = encoded(picture, "JPEG");
    struct Case {
        const char *name;
        QByteArray bytes;
        bool png;
    };
    // Only the PNG-flagged cases, garbage among them, must fail to decode and show the blue
    // background colour; cut JPEGs may decode in part.
    const Case cases[] = {
        {"png cut in its data", png.left(png.size() / 2), true},
        {"png header only", png.left(20), true},
        {"jpeg cut in its data", jpeg.left(jpeg.size() / 2), false},
        {"jpeg header only", jpeg.left(30), false},
        {"garbage", QByteArray(300, '\x7f'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = make_window();
        const gfx::GfxStatus status =
            engine_->set_background(std::nullopt, c.bytes, rgb(0, 0, 255), std::nullopt, Placement::Stretched);
        const int id = engine_->theme_window(*window, std::nullopt, true, false);
        engine_->compose_window(id);
        const QImage &buffer = engine_->window_record(id)->back_buffer;
        if (c.png) {
            EXPECT_NE(status, gfx::GfxStatus::Ok);
            // (150, 120) is open client area, where the blue background colour fills in for the
            // picture.
            EXPECT_EQ(buffer.pixelColor(150, 120), QColor(0, 0, 255));
        }
        // A cut JPEG may decode in part; either way the window is composed.
        EXPECT_FALSE(engine_->window_record(id)->dirty);
    }
}

TEST_F(SkinWindowTest, PushButtonDoubleClickClicksOnce)
{
    auto window = make_window();
    // The veil with an alpha given, so the engine answers the controls' colours while the button
    // is clicked.
    engine_->set_veil(true, 50);
    engine_->theme_window(*window, std::nullopt, true, false);
    auto *button = window->findChild<QPushButton *>(QStringLiteral("button"));
    window->show();
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPoint at = button->rect().center();
    // Sent to the button itself: a press, a release, a double click and its release must count as
    // one click.
    send_mouse(*button, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send_mouse(*button, QEvent::MouseButtonRelease, at);
    send_mouse(*button, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send_mouse(*button, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SkinWindowTest, ApplySkinThemesTheWindowWithTheProgramPicture)
{
    const QByteArray picture = background_picture();
    ASSERT_FALSE(picture.isEmpty());
    // The program's own picture is a 1024x710 JPEG.
    EXPECT_EQ(QImage::fromData(picture).size(), QSize(1024, 710));
    EXPECT_TRUE(picture.startsWith("\xFF\xD8")) << "a JPEG";
    auto window = make_window();
    // The window is themed through apply_skin and then looked up in the fixture's engine; a
    // non-zero id means it was themed there.
    apply_skin(*window, picture, kProgramVeilAlpha);
    const int id = engine_->window_id(window.get());
    ASSERT_NE(id, 0);
    const SkinWindow &record = *engine_->window_record(id);
    EXPECT_FALSE(record.caption.resizable);
    EXPECT_EQ(record.caption.caption_height, 25);
    EXPECT_EQ(engine_->settings().placement, Placement::Stretched);
    // The veil alpha passed in is expected to come through as 50 and be marked as given.
    EXPECT_EQ(engine_->settings().veil_alpha, 50);
    EXPECT_TRUE(engine_->settings().veil_alpha_given);
}

} // namespace
} // namespace lorvane::skin
