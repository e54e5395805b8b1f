// What a themed window shows through and how far it may grow: the veil over
// multi-line edits' and item views' contents, containers' fills and frames,
// plain controls' key colour, the picture's faded edges, and the maximum size
// the window takes on when themed and maximised.
#include "skin/skin_engine.h"
#include "skin/skin_style.h"

#include "qt_application.h"
#include "skin_looks.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lorvane::skin {
namespace {

// The flat picture's one colour, pure blue: red and green probes then show only what is drawn over
// it, and blue how much of it shows through.
const QColor kGround(0, 0, 200);

// Each test gets its own engine with the veil on at alpha 50; TearDown drops it so no themed state
// carries into the next test.
class SkinSurfacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_ = std::make_unique<SkinEngine>();
        // Passing an alpha, not just true, is what makes the settings answer colours, so the veil
        // is drawn at all.
        engine_->set_veil(true, 50);
    }
    void TearDown() override { engine_.reset(); }

    void use_flat_picture() const
    {
        // A flat kGround picture stretched over the window, with the other arguments left unset.
        engine_->set_background(std::nullopt, looks::flat_picture(kGround), std::nullopt, std::nullopt,
                                Placement::Stretched);
    }

    std::unique_ptr<SkinEngine> engine_;
};

TEST_F(SkinSurfacesTest, MultiLineEditsAndItemViewsShowTheSkinThroughTheVeil)
{
    use_flat_picture();
    struct Case {
        const char *what;
        std::function<QAbstractScrollArea *(QWidget *)> make;
    };
    const Case cases[] = {
        {"rich-text edit", [](QWidget *parent) { return new QTextEdit(QStringLiteral("notes"), parent); }},
        {"plain-text edit (the update window's notes)",
         [](QWidget *parent) { return new QPlainTextEdit(QStringLiteral("notes"), parent); }},
        {"list",
         [](QWidget *parent) {
             auto *list = new QListWidget(parent);
             list->addItem(QStringLiteral("one"));
             return list;
         }},
        {"tree",
         [](QWidget *parent) {
             auto *tree = new QTreeWidget(parent);
             tree->setHeaderLabel(QStringLiteral("name"));
             return tree;
         }},
    };
    // A fresh window for each case, so no area is themed or drawn alongside another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setFixedSize(300, 200);
        QAbstractScrollArea *area = c.make(&window);
        area->setGeometry(20, 40, 200, 140);
        engine_->theme_window(window, std::nullopt, true, false);
        window.show();
        QApplication::processEvents();
        // Low in the contents, away from the text, the items and the header.
        const QRect viewport(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());
        // 40 pixels right of the viewport's centre and 10 above its bottom: below the single line
        // of text, the one list item and the tree's header.
        const QPoint probe(viewport.center().x() + 40, viewport.bottom() - 10);
        const QColor got = window.grab().toImage().pixelColor(probe);
        // Red and blue must be within 3 of the ground as looks::veiled gives it, so the contents
        // show the picture through the veil rather than an opaque base.
        EXPECT_NEAR(got.red(), looks::veiled(kGround.red(), 1), 3) << looks::colour_text(got).toStdString();
        EXPECT_NEAR(got.blue(), looks::veiled(kGround.blue(), 1), 3) << looks::colour_text(got).toStdString();
    }
}

// A window over the flat picture, shown and rendered.
QImage shown(QWidget &window)
{
    window.show();
    QApplication::processEvents();
    // grab renders the widget and its children into a pixmap, so the probes read what the theme
    // painted.
    return window.grab().toImage();
}

TEST_F(SkinSurfacesTest, ContainersTakeTheirFrameAndFillArguments)
{
    use_flat_picture();
    QWidget window;
    window.setFixedSize(400, 200);
    auto *frameless = new QGroupBox(&window);
    frameless->setGeometry(10, 40, 180, 140);
    auto *red = new QGroupBox(&window);
    red->setGeometry(210, 40, 180, 140);
    engine_->theme_window(window, std::nullopt, true, false);
    // The left box has no frame, no fill colour and alpha 50; the right one has a frame and a red
    // fill at alpha 100.
    engine_->theme_container(*frameless, false, std::nullopt, 50);
    engine_->theme_container(*red, true, rgb(255, 0, 0), 100);
    ASSERT_NE(engine_->container(red), nullptr);
    EXPECT_EQ(engine_->container(red)->fill, std::optional<ColourRef>(rgb(255, 0, 0)));
    const QImage shot = shown(window);
    // No frame: the panel's top edge (5 pixels down) is the white fill like its
    // inside.
    const QColor edge = shot.pixelColor(100, 40 + 5);
    const QColor inside = shot.pixelColor(100, 120);
    // The edge probe at y 45 is 5 pixels below the box's top at 40, and x 100 lies inside its 10
    // to 190 span.
    EXPECT_NEAR(edge.red(), inside.red(), 2);
    // With no fill colour the inside shows the veiled ground, just as the multi-line edits do.
    EXPECT_NEAR(inside.red(), looks::veiled(kGround.red(), 1), 3);
    // The fill's own colour at its alpha: red at 100 over the blue picture.
    const QColor filled = shot.pixelColor(300, 120);
    // Red at alpha 100 over (0, 0, 200): red is 255*100/255 = 100, green stays 0, and blue is
    // 200*155/255, about 121.
    EXPECT_NEAR(filled.red(), 255 * 100 / 255, 3) << looks::colour_text(filled).toStdString();
    EXPECT_NEAR(filled.green(), 0, 3) << looks::colour_text(filled).toStdString();
    EXPECT_NEAR(filled.blue(), 200 * (255 - 100) / 255, 3) << looks::colour_text(filled).toStdString();
    // With a frame: darker at the top edge than inside.
    EXPECT_LT(looks::lightness(shot.pixelColor(300, 40 + 5)), looks::lightness(filled));
}

TEST_F(SkinSurfacesTest, PlainControlsLeaveOutTheirKeyColour)
{
    use_flat_picture();
    const QColor magenta(255, 0, 255);
    // The default key is the application palette's Window colour, so that case paints the label in
    // exactly that colour.
    const QColor window_colour = QApplication::palette().color(QPalette::Window);
    struct Case {
        const char *what;
        QColor background;
        std::optional<ColourRef> key;
    };
    const Case cases[] = {
        {"a key colour given", magenta, rgb(255, 0, 255)},
        {"the default key: the window colour", window_colour, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setFixedSize(300, 200);
        auto *label = new QLabel(QStringLiteral("WWWW"), &window);
        label->setGeometry(20, 40, 200, 60);
        label->setAlignment(Qt::AlignCenter);
        // Makes the label fill its rectangle with its palette's Window colour, which is the area
        // the key colour is to leave out.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, c.background);
        label->setPalette(palette);
        engine_->theme_window(window, std::nullopt, true, false);
        engine_->theme_plain_control(*label, c.key, std::nullopt, 50);
        const QImage shot = shown(window);
        // (25, 45) is 5 pixels inside the label's top-left corner and clear of the centred text;
        // it must be the raw ground within 2, not veiled, so the keyed background is left out
        // entirely.
        const QColor corner = shot.pixelColor(25, 45);
        EXPECT_NEAR(corner.red(), kGround.red(), 2) << looks::colour_text(corner).toStdString();
        EXPECT_NEAR(corner.blue(), kGround.blue(), 2) << looks::colour_text(corner).toStdString();
        // The text is still the label's.
        int ink = 0;
        // Row 70 is the label's middle (40 + 60/2); more than 4 pixels darker than 30 there means
        // the glyphs of WWWW are still drawn.
        for (int x = 20; x < 220; ++x) {
            ink += looks::lightness(shot.pixelColor(x, 70)) < 30 ? 1 : 0;
        }
        EXPECT_GT(ink, 4);
    }
}

TEST_F(SkinSurfacesTest, APlainControlWithChildrenIsAlsoAContainer)
{
    use_flat_picture();
    QWidget window;
    window.setFixedSize(300, 200);
    auto *board = new QWidget(&window);
    board->setGeometry(20, 40, 200, 140);
    auto *edit = new QLineEdit(board);
    edit->setGeometry(10, 10, 100, 24);
    engine_->theme_window(window, std::nullopt, true, false);
    // No key and a red fill at alpha 100; because board has a child, it is also recorded as a
    // container.
    engine_->theme_plain_control(*board, std::nullopt, rgb(255, 0, 0), 100);
    const SkinContainer *record = engine_->container(board);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->veil_alpha, 100);
    EXPECT_EQ(edit->style(), engine_->style()) << "its controls are themed";
    // (120, 140) lies inside the board (20..220, 40..180) and below the edit (50..74 in window
    // terms); green 0 and blue about 121 are the red fill at 100 over the blue ground.
    const QColor filled = shown(window).pixelColor(120, 140);
    EXPECT_NEAR(filled.green(), 0, 3) << looks::colour_text(filled).toStdString();
    EXPECT_NEAR(filled.blue(), 200 * (255 - 100) / 255, 3) << looks::colour_text(filled).toStdString();
}

TEST_F(SkinSurfacesTest, ATopLeftPictureFadesIntoTheBackgroundColourAtItsFreeEdges)
{
    // A 60x60 green picture at the top-left with white as the background colour, so the fade's end
    // and the space beside the picture are white.
    engine_->set_background(std::nullopt, looks::flat_picture(QColor(0, 160, 0), QSize(60, 60)), rgb(255, 255, 255),
                            std::nullopt, Placement::TopLeft);
    QWidget window;
    window.setFixedSize(200, 150);
    const int id = engine_->theme_window(window, std::nullopt, true, false, false);
    engine_->compose_window(id);
    const QImage &composed = engine_->window_record(id)->back_buffer;
    struct Case {
        const char *where;
        QPoint at;
        QColor colour;
    };
    // The picture's last row and last column (59) are already the background colour within 20, so
    // the fade ends exactly at its free edges.
    const Case cases[] = {
        {"inside the picture", {30, 40}, QColor(0, 160, 0)},
        {"the picture's bottom row", {30, 59}, QColor(255, 255, 255)},
        {"the picture's right column", {59, 40}, QColor(255, 255, 255)},
        {"beside the picture", {100, 40}, QColor(255, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const QColor got = composed.pixelColor(c.at);
        EXPECT_NEAR(got.red(), c.colour.red(), 20) << looks::colour_text(got).toStdString();
        EXPECT_NEAR(got.green(), c.colour.green(), 20) << looks::colour_text(got).toStdString();
    }
    // Halfway into the fade the picture and the colour mix.
    const QColor half = composed.pixelColor(30, 56);
    // Row 56 is three rows above the last; red between 40 and 230 means the pixel is neither the
    // green picture (red 0) nor the white (red 255).
    EXPECT_GT(half.red(), 40);
    EXPECT_LT(half.red(), 230);
}

void click(QWidget &window, QPoint at)
{
    // Sends a press with the left button held, then a release with none held, straight to the
    // window at a window-relative point.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), window.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }
}

TEST_F(SkinSurfacesTest, TheMaximumSizeIsTheScreenAndWhenMaximisedTheAvailableArea)
{
    // A window that may be resized grows to the screen at most.
    QWidget resizable;
    resizable.resize(300, 200);
    engine_->theme_window(resizable);
    const QScreen *screen = resizable.screen();
    ASSERT_NE(screen, nullptr);
    // After theming, a resizable window's maximum is the screen's full size and its minimum is
    // 200x150.
    EXPECT_EQ(resizable.maximumSize(), screen->geometry().size());
    EXPECT_EQ(resizable.minimumSize(), QSize(200, 150));

    // A fixed-size window keeps its size; with a maximise box it may fill the
    // available area while maximised and gets its size back on restore.
    QWidget fixed;
    fixed.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint);
    fixed.setFixedSize(330, 186);
    const int id = engine_->theme_window(fixed, std::nullopt, true, false);
    EXPECT_EQ(fixed.maximumSize(), QSize(330, 186));
    fixed.show();
    QApplication::processEvents();
    const SkinWindow &record = *engine_->window_record(id);
    // The two buttons are maximise and close, and buttons[0] is the maximise box.
    ASSERT_EQ(record.caption.strip.buttons.size(), 2U);
    const ButtonRect &maximise = record.caption.strip.buttons[0].rect;
    const QPoint on_maximise(maximise.x + maximise.width / 2, maximise.y + maximise.height / 2);
    click(fixed, on_maximise);
    ASSERT_TRUE(test::wait_for([&] { return fixed.isMaximized(); }));
    // While the window is maximised, its maximum is loosened to the screen's available area.
    EXPECT_EQ(fixed.maximumSize(), screen->availableGeometry().size());
    click(fixed, on_maximise);
    ASSERT_TRUE(test::wait_for([&] { return !fixed.isMaximized(); }));
    // Restoring puts back both the minimum and the maximum of 330x186.
    EXPECT_EQ(fixed.minimumSize(), QSize(330, 186));
    EXPECT_EQ(fixed.maximumSize(), QSize(330, 186));
}

} // namespace
} // namespace lorvane::skin
