// Push buttons, check boxes and radio buttons of a themed window, state by state: real widgets
// put into each state (hot under the pointer, pressed, focused, disabled, checked), the window
// rendered offscreen, and pixels of each control read against its normal look. Also the shapes
// (the four-arc rounded rectangle, the upper half rounded at the top only), the caption's place,
// the painters at the device's own pixels and the double click that must not click twice.
#include "skin/skin_engine.h"
#include "skin/skin_shapes.h"
#include "skin/skin_style.h"

#include "qt_application.h"
#include "skin_looks.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lorvane::skin {
namespace {

using looks::Look;

// The skin behind the controls: a flat blue picture, so faces, veils and the accent read apart.
const QColor kGround(0, 0, 200);

struct Probe {
    const char *what;
    QPoint at; // in the control
};

// A state of a control: how to put the control into it and what each probe shows then.
struct StateRow {
    const char *name;
    std::function<void(QAbstractButton &)> enter;
    std::vector<Look> looks; // one per probe
};

// The ink of a caption: the box of the pixels where `with` differs clearly from `without`.
QRect ink_box(const QImage &with, const QImage &without)
{
    QRect box;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 90) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

class SkinButtonStatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_ = std::make_unique<SkinEngine>();
        engine_->set_background(std::nullopt, looks::flat_picture(kGround), std::nullopt, std::nullopt,
                                Placement::Stretched);
        engine_->set_veil(true, 50);
        window_ = std::make_unique<QWidget>();
        window_->setFixedSize(360, 240);
        window_->setWindowTitle(QStringLiteral("states"));
        push_ = new QPushButton(window_.get());
        push_->setGeometry(20, 40, 80, 26);
        captioned_ = new QPushButton(QStringLiteral("Hg"), window_.get());
        captioned_->setGeometry(120, 40, 80, 26);
        check_ = new QCheckBox(QStringLiteral("keep"), window_.get());
        check_->setGeometry(20, 90, 120, 24);
        radio_ = new QRadioButton(QStringLiteral("one"), window_.get());
        radio_->setGeometry(20, 130, 120, 24);
        engine_->theme_window(*window_, std::nullopt, true, false);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        window_->setFocus(); // no control starts focused
    }
    void TearDown() override
    {
        window_.reset();
        engine_.reset();
    }

    // The control as the window shows it now.
    QImage shot(const QWidget &control) const
    {
        QApplication::processEvents();
        return window_->grab().toImage().copy(control.geometry());
    }

    // The pointer over a control (Qt's own enter and hover handling) at a point of it that
    // clicks (a check box's or radio button's box), or over bare skin.
    static QPoint hot_point(const QWidget &control)
    {
        return qobject_cast<const QPushButton *>(&control) != nullptr ? control.rect().center()
                                                                      : QPoint(8, control.height() / 2);
    }
    void move_over(const QWidget &control) const
    {
        QTest::mouseMove(window_->windowHandle(), control.mapTo(window_.get(), hot_point(control)));
    }
    void hover(const QWidget &control) const
    {
        move_over(control);
        ASSERT_TRUE(control.underMouse());
    }
    void leave() const { QTest::mouseMove(window_->windowHandle(), QPoint(300, 220)); }

    void reset(QAbstractButton &button) const
    {
        leave();
        button.setEnabled(true);
        button.setDown(false);
        button.setChecked(false);
        button.clearFocus();
        window_->setFocus();
    }

    void run_table(QAbstractButton &button, const std::vector<Probe> &probes, const std::vector<StateRow> &rows)
    {
        reset(button);
        const QImage normal = shot(button);
        for (const StateRow &row : rows) {
            SCOPED_TRACE(row.name);
            ASSERT_EQ(row.looks.size(), probes.size());
            reset(button);
            row.enter(button);
            const QImage image = shot(button);
            for (std::size_t i = 0; i < probes.size(); ++i) {
                looks::expect_look(normal, image, probes[i].at, row.looks[i], probes[i].what, kGround);
            }
        }
        reset(button);
    }

    std::unique_ptr<SkinEngine> engine_;
    std::unique_ptr<QWidget> window_;
    QPushButton *push_ = nullptr;
    QPushButton *captioned_ = nullptr;
    QCheckBox *check_ = nullptr;
    QRadioButton *radio_ = nullptr;
};

void nothing(QAbstractButton &) {}

TEST_F(SkinButtonStatesTest, PushButtonByState)
{
    const int w = push_->width();
    const int h = push_->height();
    const std::vector<Probe> probes = {
        {"corner outside the outline", {0, 0}},
        {"face in the upper half", {20, 5}},
        {"just inside the right edge", {w - 2, h / 2}},
        {"just inside the bottom edge", {w / 2, h - 2}},
    };
    const auto hot = [this](QAbstractButton &b) { hover(b); };
    const auto pressed = [](QAbstractButton &b) { b.setDown(true); };
    const auto focused = [](QAbstractButton &b) {
        b.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b.hasFocus());
    };
    const auto disabled = [](QAbstractButton &b) { b.setEnabled(false); };
    const std::vector<StateRow> rows = {
        {"normal", nothing, {Look::Same, Look::Same, Look::Same, Look::Same}},
        {"hot", hot, {Look::Any, Look::Lit, Look::Any, Look::Any}},
        // The pressed shape (2, 2, W - 3, H - 3) reaches the outline's inner pixels.
        {"pressed", pressed, {Look::Any, Look::Changed, Look::Changed, Look::Changed}},
        {"focused", focused, {Look::Any, Look::Same, Look::Lit, Look::Lit}},
        // The whole rectangle silver, its corners too.
        {"disabled", disabled, {Look::Silver, Look::Silver, Look::Silver, Look::Silver}},
        {"disabled under the pointer",
         [&](QAbstractButton &b) {
             disabled(b);
             move_over(b);
         },
         {Look::Silver, Look::Silver, Look::Silver, Look::Silver}},
    };
    run_table(*push_, probes, rows);
}

TEST_F(SkinButtonStatesTest, PushButtonUpperHalfIsRoundedAtTheTopOnly)
{
    // The gloss over the upper half (H / 2 high) has square lower corners: its last row is the
    // same at the left edge as in the middle.
    const QImage image = shot(*push_);
    const int row = push_->height() / 2 - 1;
    const QColor edge = image.pixelColor(1, row);
    const QColor middle = image.pixelColor(push_->width() / 2, row);
    EXPECT_LE(qAbs(edge.red() - middle.red()) + qAbs(edge.green() - middle.green()) + qAbs(edge.blue() - middle.blue()),
              1)
        << looks::colour_text(edge).toStdString() << " / " << looks::colour_text(middle).toStdString();
    // Below it no gloss: the face steps down in lightness.
    EXPECT_GT(looks::lightness(middle), looks::lightness(image.pixelColor(push_->width() / 2, row + 1)));
}

TEST_F(SkinButtonStatesTest, DisabledPushButtonIsTheSilverFaceInTheFourArcOutline)
{
    // The disabled look over a picture of its own: the whole rectangle silver, the rounded
    // rectangle (0, 0, W - 1, H - 1, corner 5) of the window's composition filled with the
    // three-stop gradient and outlined in black at alpha 80. Silver is opaque, so the skin
    // behind does not matter.
    push_->setEnabled(false);
    const QImage image = shot(*push_);
    const int w = push_->width();
    const int h = push_->height();
    QImage expected(w, h, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::black);
    {
        gfx::GfxGraphics graphics;
        ASSERT_TRUE(graphics.create(expected));
        graphics.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
        gfx::GfxSolidBrush silver_brush;
        silver_brush.create(argb(255, 192, 192, 192));
        graphics.fill_rectangle(silver_brush, 0.0F, 0.0F, static_cast<float>(w), static_cast<float>(h));
        gfx::GfxPath shape;
        rounded_rectangle(shape, 0, 0, static_cast<float>(w - 1), static_cast<float>(h - 1), 5);
        gfx::GfxLinearGradientBrush face;
        face.create(gfx::GfxPointF{0, 0}, gfx::GfxPointF{0, static_cast<float>(h - 1)}, argb(50, 255, 255, 255),
                    argb(50, 255, 255, 255), gfx::WrapMode::Clamp);
        face.set_preset_blend({argb(50, 255, 255, 255), argb(10, 0, 0, 0), argb(50, 255, 255, 255)}, {0, 0.5F, 1});
        graphics.fill_path(face, shape);
        stroke_solid(graphics, shape, argb(80, 0, 0, 0));
    }
    // The corners tell the shape apart (the lower right arc is one pixel wider).
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 6, 0), QPoint(0, h - 6), QPoint(w - 6, h - 6)}) {
        for (int y = corner.y(); y < corner.y() + 6; ++y) {
            for (int x = corner.x(); x < corner.x() + 6; ++x) {
                const QColor got = image.pixelColor(x, y);
                const QColor want = expected.pixelColor(x, y);
                EXPECT_LE(
                    qAbs(got.red() - want.red()) + qAbs(got.green() - want.green()) + qAbs(got.blue() - want.blue()), 6)
                    << "(" << x << "," << y << ") " << looks::colour_text(got).toStdString() << " want "
                    << looks::colour_text(want).toStdString();
            }
        }
    }
}

TEST_F(SkinButtonStatesTest, PushButtonCaptionIsCentredTwoPixelsDown)
{
    // The caption is centred in (0, 2, W, H): drawn there in the button's font on its own, its
    // ink has the same box as on the button.
    const QImage with = shot(*captioned_);
    push_->resize(captioned_->size());
    const QImage without = shot(*push_);
    const QRect ink = ink_box(with, without);
    ASSERT_FALSE(ink.isEmpty());
    QImage alone(captioned_->size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::white);
    {
        QPainter painter(&alone);
        painter.setFont(captioned_->font());
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 2, captioned_->width(), captioned_->height()), Qt::AlignCenter, captioned_->text());
    }
    QImage blank(alone.size(), alone.format());
    blank.fill(Qt::white);
    const QRect want = ink_box(alone, blank);
    EXPECT_NEAR(ink.top(), want.top(), 1);
    EXPECT_NEAR(ink.bottom(), want.bottom(), 1);
    EXPECT_NEAR(ink.left(), want.left(), 1);
    EXPECT_NEAR(ink.right(), want.right(), 1);
}

TEST_F(SkinButtonStatesTest, CheckBoxByState)
{
    const int w = check_->width();
    const int h = check_->height();
    const int box_y = (h - 13) / 2;
    const std::vector<Probe> probes = {
        {"corner", {0, 0}},
        {"right of the caption", {w - 3, h / 2}},
        {"middle of the box", {6, box_y + 6}},
    };
    const auto checked = [](QAbstractButton &b) { b.setChecked(true); };
    const auto disabled = [](QAbstractButton &b) { b.setEnabled(false); };
    const std::vector<StateRow> rows = {
        {"normal", nothing, {Look::Ground, Look::Ground, Look::Same}},
        {"checked", checked, {Look::Ground, Look::Ground, Look::Changed}},
        {"hot", [this](QAbstractButton &b) { hover(b); }, {Look::Ground, Look::Ground, Look::Lit}},
        // Disabled: the push button's silver face and outline over the whole control.
        {"disabled", disabled, {Look::Silver, Look::Silver, Look::Any}},
        {"disabled and checked",
         [&](QAbstractButton &b) {
             checked(b);
             disabled(b);
         },
         {Look::Silver, Look::Silver, Look::Changed}},
    };
    run_table(*check_, probes, rows);
}

TEST_F(SkinButtonStatesTest, RadioButtonByState)
{
    const int w = radio_->width();
    const int h = radio_->height();
    const int mid = (h - 12) / 2 + 6;
    const std::vector<Probe> probes = {
        {"left of the circle", {1, mid}},
        {"the circle's left edge", {2, mid}},
        {"the circle's middle", {8, mid}},
        {"right of the caption", {w - 3, mid}},
    };
    const auto disabled = [](QAbstractButton &b) { b.setEnabled(false); };
    const std::vector<StateRow> rows = {
        {"normal", nothing, {Look::Ground, Look::Same, Look::Same, Look::Ground}},
        {"checked",
         [](QAbstractButton &b) { b.setChecked(true); },
         {Look::Ground, Look::Same, Look::Darker, Look::Ground}},
        {"hot",
         [this](QAbstractButton &b) { hover(b); },
         {Look::Any, Look::Lit, Look::Lit, Look::Ground}}, // the glow reaches out
        {"disabled", disabled, {Look::Silver, Look::Any, Look::Any, Look::Silver}},
    };
    run_table(*radio_, probes, rows);
    // The circle starts at x = 2: its outline (black at alpha 200) darkens that column beside
    // the white face.
    const QImage image = shot(*radio_);
    EXPECT_GT(looks::lightness(image.pixelColor(8, mid)), 200) << "a white face";
    EXPECT_LT(looks::lightness(image.pixelColor(2, mid)), looks::lightness(image.pixelColor(8, mid)) - 100);
}

TEST_F(SkinButtonStatesTest, ADoubleClickOnACheckBoxOrRadioButtonClicksOnce)
{
    for (QAbstractButton *button : std::vector<QAbstractButton *>{check_, radio_}) {
        SCOPED_TRACE(button->text().toStdString());
        int clicks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(button, &QAbstractButton::clicked, button, [&clicks] { ++clicks; });
        // Through the window, as the system delivers it: press, release, double click, release.
        QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {},
                           button->mapTo(window_.get(), hot_point(*button)));
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(button->isChecked()) << "toggled once";
        QObject::disconnect(counting);
    }
}

TEST_F(SkinButtonStatesTest, PaintersDrawAtTheDevicesOwnPixels)
{
    // At a device pixel ratio of 2 or 1.5, a 1-pixel outline fills whole device pixels: the
    // painters draw at the device's resolution, not a 1x picture stretched.
    for (const qreal ratio : {2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        const QSize size(80, 26);
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QStyleOptionButton option;
            option.rect = QRect(QPoint(0, 0), size);
            option.state = QStyle::State_Enabled;
            option.palette = push_->palette();
            engine_->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        }
        // The top outline in the middle: black at alpha 120 over the face, in device rows up to
        // the ratio; the row below is face only.
        const int x = image.width() / 2;
        const int outline = looks::lightness(image.pixelColor(x, 0));
        EXPECT_LT(outline, 150);
        EXPECT_GT(looks::lightness(image.pixelColor(x, static_cast<int>(ratio) + 1)), outline + 60);
        if (ratio == 2.0) {
            EXPECT_LE(qAbs(looks::lightness(image.pixelColor(x, 1)) - outline), 2) << "two full device rows";
        }
    }
}

} // namespace
} // namespace lorvane::skin
