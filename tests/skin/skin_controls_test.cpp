// The control painters: edit frames by state, the check box pictures, the push button's hot
// look, the progress bar's share, and the skin seen through an edit's veil.
#include "skin/skin_engine.h"
#include "skin/skin_style.h"

#include "qt_application.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::skin {
namespace {

// `size` in logical pixels on a picture of `ratio` device pixels per logical one.
QImage paint(const std::function<void(QPainter &)> &draw, QSize size = QSize(60, 24), qreal ratio = 1)
{
    // QSize times a qreal rounds each side, so 60x24 at ratio 2 gives 120x48 device pixels, and
    // setting the ratio afterwards lets the painter keep working in logical coordinates. The
    // transparent fill leaves unpainted pixels at alpha 0, so any alpha a test reads comes from
    // the painter.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// Each test gets a fresh engine with neither background nor veil until the test sets them, and the
// engine is dropped before the next test builds its own.
class SkinControlsTest : public ::testing::Test {
protected:
    void SetUp() override { engine_ = std::make_unique<SkinEngine>(); }
    void TearDown() override { engine_.reset(); }
    std::unique_ptr<SkinEngine> engine_;
};

// Each case paints only the frame on a transparent picture and reads one pixel of its left edge at
// mid height. The hot frame is two pixels thick, so x = 1 still shows the accent, while the
// focused frame is read at x = 0.
TEST_F(SkinControlsTest, EditFrameByState)
{
    engine_->set_veil(true, 50);
    const QColor accent(34, 202, 221);
    struct Case {
        const char *name;
        QStyle::State state;
        QPoint probe;
        QColor colour;
        int alpha;
    };
    const Case cases[] = {
        {"hot: two pixels of the accent", QStyle::State_Enabled | QStyle::State_MouseOver, QPoint(1, 12), accent, 180},
        {"focused: one pixel of the accent", QStyle::State_Enabled | QStyle::State_HasFocus, QPoint(0, 12), accent,
         180},
        {"plain: black at 80", QStyle::State_Enabled, QPoint(0, 12), QColor(0, 0, 0), 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionFrame option;
        option.rect = QRect(0, 0, 60, 24);
        option.state = c.state;
        const QImage image =
            paint([&](QPainter &p) { engine_->style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &p); });
        const QColor got = image.pixelColor(c.probe);
        EXPECT_NEAR(got.alpha(), c.alpha, 3);
        EXPECT_NEAR(got.red(), c.colour.red(), 3);
        EXPECT_NEAR(got.green(), c.colour.green(), 3);
        EXPECT_NEAR(got.blue(), c.colour.blue(), 3);
        // Inside the frame the veil (panel) is white at the veil alpha.
        const QImage panel =
            paint([&](QPainter &p) { engine_->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p); });
        // Exact equality: with no ground under it, the panel pixel is the veil colour at the alpha
        // given to set_veil above.
        EXPECT_EQ(panel.pixelColor(30, 12), QColor(255, 255, 255, 50));
    }
}

TEST_F(SkinControlsTest, CheckBoxDrawsTheCheckedPictureOverTheUnchecked)
{
    // Above a device pixel ratio of 1 the pictures drawn at twice the size, pixel for pixel.
    struct Case {
        qreal ratio;
        int scale;
    };
    // The box is painted on a picture of the scale's ratio and compared with the engine's picture
    // for the real ratio. So for 1.5, the 26x26 picture must equal a box painted at ratio 2.
    for (const Case c : {Case{1, 1}, Case{1.5, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.ratio);
        QStyleOptionButton option;
        option.rect = QRect(0, 0, 13, 13);
        option.state = QStyle::State_Enabled | QStyle::State_Off;
        const auto draw_box = [&] {
            return paint(
                [&](QPainter &p) { engine_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p); },
                QSize(13, 13), c.scale);
        };
        const QImage off = draw_box();
        option.state = QStyle::State_Enabled | QStyle::State_On;
        const QImage on = draw_box();
        // Converted so that both images share the painted format before the pixel comparison.
        const QImage &picture = engine_->check_picture(false, c.ratio);
        EXPECT_EQ(picture.size(), QSize(13, 13) * c.scale);
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(13, 13));
        EXPECT_EQ(off, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        EXPECT_NE(on, off);
        // The checked box: blue border, teal tick.
        const QColor border = on.pixelColor(0, 6 * c.scale);
        // x = 0 on row 6 × scale is the middle of the left border in device pixels: row 6 at scale
        // 1, row 12 at scale 2.
        EXPECT_GT(border.blue(), border.red() + 60);
        EXPECT_EQ(engine_->check_picture(true, c.ratio).deviceIndependentSize(), QSizeF(13, 13));
        // Arrow 0 is 7x4 and arrow 2 is 4x7 in logical pixels, each scaled like the check
        // pictures.
        EXPECT_EQ(engine_->arrow_picture(0, c.ratio).size(), QSize(7, 4) * c.scale);
        EXPECT_EQ(engine_->arrow_picture(2, c.ratio).deviceIndependentSize(), QSizeF(4, 7));
    }
}

// Both outlines are read at the middle of the top edge, (30, 0), on a transparent picture, so only
// the painter's colours count.
TEST_F(SkinControlsTest, PushButtonHotUsesTheAccentOutline)
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 60, 24);
    option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    const QImage hot =
        paint([&](QPainter &p) { engine_->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p); });
    option.state = QStyle::State_Enabled;
    const QImage plain =
        paint([&](QPainter &p) { engine_->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p); });
    const QColor hot_edge = hot.pixelColor(30, 0);
    const QColor plain_edge = plain.pixelColor(30, 0);
    EXPECT_GT(hot_edge.green(), 150);
    EXPECT_GT(hot_edge.blue(), 150);
    // The plain outline is black over the white face: grey, well below the accent.
    EXPECT_LE(qAbs(plain_edge.green() - plain_edge.red()), 4);
    // The hot green must beat the plain green by more than 60, so a slightly lighter grey outline
    // would not pass as the accent.
    EXPECT_LT(plain_edge.green(), hot_edge.green() - 60);
}

// Traced: 150 in 100..200 gives (150 - 100) / 100 = 0.5. The empty range (5, 5, 5) must give 0.
// Positions below low or above high are held to 0 and 1.
TEST(ProgressFraction, ShareOfTheRange)
{
    struct Case {
        int position;
        int low;
        int high;
        double share;
    };
    const Case cases[] = {
        {50, 0, 100, 0.5}, {150, 100, 200, 0.5}, {200, 100, 200, 1.0}, {100, 100, 200, 0.0},
        {5, 5, 5, 0.0},    {-3, 0, 10, 0.0},     {30, 0, 10, 1.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(progress_fraction(c.position, c.low, c.high), c.share)
            << c.position << " " << c.low << " " << c.high;
    }
}

TEST_F(SkinControlsTest, TheSkinShowsThroughTheEditOnlyWithAGivenVeilAlpha)
{
    // The same kind of flat blue PNG that looks::flat_picture builds, here at 100x100.
    // Placement::Stretched spreads it over the whole window.
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    engine_->set_background(std::nullopt, png, std::nullopt, std::nullopt, Placement::Stretched);

    // set_veil(true) with no alpha must leave the edit's palette alone, while set_veil(true, 50)
    // must give its Base colour alpha 50 so the skin shows through.
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "veil alpha 50" : "no veil alpha");
        if (given) {
            engine_->set_veil(true, 50);
        } else {
            engine_->set_veil(true);
        }
        // A fresh window each pass, so the second pass themes an edit the first pass never
        // touched. The edit belongs to the window and goes with it.
        QWidget window;
        window.setFixedSize(330, 186);
        auto *edit = new QLineEdit(&window);
        edit->setGeometry(100, 60, 150, 24);
        const QColor base_before = edit->palette().color(QPalette::Base);
        engine_->theme_window(window, std::nullopt, true, false);
        window.show();
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        // (175, 72) is the edit's centre: 100 + 75 across, 60 + 12 down.
        const QColor inside = shot.pixelColor(175, 72);
        if (given) {
            EXPECT_EQ(edit->palette().color(QPalette::Base).alpha(), 50);
            // Blue picture under a white veil at alpha 50: still mostly blue.
            EXPECT_GT(inside.blue(), 190);
            EXPECT_LT(inside.red(), 80);
            EXPECT_GT(inside.red(), 30);
        } else {
            EXPECT_EQ(edit->palette().color(QPalette::Base), base_before) << "colours pass through";
            // Without a given veil alpha, the edit's opaque base hides the blue picture, so red
            // stays high.
            EXPECT_GT(inside.red(), 200) << "the edit keeps its own opaque base";
        }
    }
}

// Range 100..200 at value 150 is half the range. So on a bar 200 wide, x = 60 lies in the filled
// half and x = 160 lies past it. The text is hidden so that no caption covers either probe.
TEST_F(SkinControlsTest, ProgressBarFillsItsShareWithTheAccent)
{
    QProgressBar bar;
    bar.setRange(100, 200);
    bar.setValue(150);
    bar.setTextVisible(false);
    bar.resize(200, 20);
    // Set by hand, since the bar sits in no themed window.
    bar.setStyle(engine_->style());
    const QImage shot = bar.grab().toImage();
    const QColor filled = shot.pixelColor(60, 15);
    const QColor empty = shot.pixelColor(160, 15);
    EXPECT_GT(filled.blue(), filled.red() + 60) << "accent in the filled half";
    EXPECT_LT(qAbs(empty.blue() - empty.red()), 40) << "no accent past the share";
}

} // namespace
} // namespace lorvane::skin
