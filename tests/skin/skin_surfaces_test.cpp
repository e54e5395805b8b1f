// What a themed window shows through and how far it may grow: the veil over multi-line edits'
// and item views' contents, containers' fills and frames, plain controls' key colour, the
// picture's faded edges, and the maximum size the window takes on when themed and maximised.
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

const QColor kGround(0, 0, 200);

class SkinSurfacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_ = std::make_unique<SkinEngine>();
        engine_->set_veil(true, 50);
    }
    void TearDown() override { engine_.reset(); }

    void use_flat_picture() const
    {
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
        const QPoint probe(viewport.center().x() + 40, viewport.bottom() - 10);
        const QColor got = window.grab().toImage().pixelColor(probe);
        EXPECT_NEAR(got.red(), looks::veiled(kGround.red(), 1), 3) << looks::colour_text(got).toStdString();
        EXPECT_NEAR(got.blue(), looks::veiled(kGround.blue(), 1), 3) << looks::colour_text(got).toStdString();
    }
}

TEST_F(SkinSurfacesTest, ATopLeftPictureFadesIntoTheBackgroundColourAtItsFreeEdges)
{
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
    EXPECT_GT(half.red(), 40);
    EXPECT_LT(half.red(), 230);
}

void click(QWidget &window, QPoint at)
{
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
    EXPECT_EQ(resizable.maximumSize(), screen->geometry().size());
    EXPECT_EQ(resizable.minimumSize(), QSize(200, 150));

    // A fixed-size window keeps its size; with a maximise box it may fill the available area
    // while maximised and gets its size back on restore.
    QWidget fixed;
    fixed.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint);
    fixed.setFixedSize(330, 186);
    const int id = engine_->theme_window(fixed, std::nullopt, true, false);
    EXPECT_EQ(fixed.maximumSize(), QSize(330, 186));
    fixed.show();
    QApplication::processEvents();
    const SkinWindow &record = *engine_->window_record(id);
    ASSERT_EQ(record.caption.strip.buttons.size(), 2U);
    const ButtonRect &maximise = record.caption.strip.buttons[0].rect;
    const QPoint on_maximise(maximise.x + maximise.width / 2, maximise.y + maximise.height / 2);
    click(fixed, on_maximise);
    ASSERT_TRUE(test::wait_for([&] { return fixed.isMaximized(); }));
    EXPECT_EQ(fixed.maximumSize(), screen->availableGeometry().size());
    click(fixed, on_maximise);
    ASSERT_TRUE(test::wait_for([&] { return !fixed.isMaximized(); }));
    EXPECT_EQ(fixed.minimumSize(), QSize(330, 186));
    EXPECT_EQ(fixed.maximumSize(), QSize(330, 186));
}

} // namespace
} // namespace lorvane::skin
