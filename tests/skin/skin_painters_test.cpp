// The control painters beyond the buttons and edits, state by state: the combo box
// with its drop button and arrow, the up-down halves of a spin box, the track bar, the list
// headers, and the container panels (group boxes and tab controls) whose white veils lie over
// the skin, nested ones over each other. Each painter is drawn from its widget's own style
// option over a flat ground standing for the skin, with the state changed per row; a pixel is
// read against the normal look.
#include "skin/apply_skin.h"
#include "skin/skin_engine.h"
#include "skin/skin_style.h"

#include "qt_application.h"
#include "skin_looks.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lorvane::skin {
namespace {

using looks::cyan_lean;
using looks::flat_picture;
using looks::lightness;
using looks::Look;
using looks::veiled;

// The skin behind the controls in these pictures: a flat dark blue, so that the white faces,
// the veils and the accent (34, 202, 221) read apart.
const QColor kGround(20, 40, 120);

// The widgets' style options are protected; these expose them.
struct Combo : QComboBox {
    using QComboBox::initStyleOption;
};
// Like Combo, these only make the protected initStyleOption callable, so each test builds the
// exact option the widget would paint with.
struct Spin : QSpinBox {
    using QSpinBox::initStyleOption;
};
struct Slider : QSlider {
    using QSlider::initStyleOption;
};
// QHeaderView needs an orientation, so this wrapper passes Horizontal. header_option forwards to
// the protected initStyleOption.
struct Header : QHeaderView {
    Header() : QHeaderView(Qt::Horizontal) {}
    void header_option(QStyleOptionHeader *option) const { initStyleOption(option); }
};

// Opaque pictures filled with kGround, so every probe reads the painter blended over the skin, and
// Look::Ground can compare against kGround.
QImage over_ground(QSize size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    QPainter painter(&image);
    draw(painter);
    return image;
}

struct Probe {
    const char *what;
    QPoint at;
};

// One row of a painter's table: the state, the active part and what each probe shows.
struct Row {
    const char *name;
    QStyle::State state;
    // The sub-controls that count as hot or pressed; an empty set leaves none active.
    QStyle::SubControls active;
    std::vector<Look> looks; // one per probe, in the probes' order
};

class SkinPaintersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_ = std::make_unique<SkinEngine>();
        engine_->set_veil(true, 50);
    }
    void TearDown() override { engine_.reset(); }

    QStyle &style() const { return *engine_->style(); }

    // Runs a painter's table: `paint` draws the control in a state; row 0 is the normal look.
    static void run_table(const std::vector<Probe> &probes, const std::vector<Row> &rows,
                          const std::function<QImage(const Row &)> &paint)
    {
        // The first row is painted once as the reference and again as a row of its own, so all its
        // looks should be Same. If a row's look count differs from the probe count, that row's
        // checks stop.
        ASSERT_FALSE(rows.empty());
        const QImage normal = paint(rows.front());
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            ASSERT_EQ(row.looks.size(), probes.size());
            const QImage image = paint(row);
            for (std::size_t i = 0; i < probes.size(); ++i) {
                looks::expect_look(normal, image, probes[i].at, row.looks[i], probes[i].what, kGround);
            }
        }
    }

    std::unique_ptr<SkinEngine> engine_;
};

// Enabled and nothing else. Rows built without it, such as State_MouseOver alone, paint a disabled
// control under the pointer.
constexpr QStyle::State kOn = QStyle::State_Enabled;

TEST_F(SkinPaintersTest, ComboBoxFrameDropButtonAndArrowByState)
{
    Combo combo;
    // One empty item, so the combo has a current entry but no text over the probes.
    combo.addItem(QString());
    combo.resize(120, 24);
    combo.setStyle(&style());
    QStyleOptionComboBox option;
    combo.initStyleOption(&option);
    option.rect = QRect(0, 0, 120, 24);
    const QRect arrow_box = style().subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
    ASSERT_TRUE(arrow_box.isValid());
    // Read at ratio 1 only for its size, to place the arrow probe.
    const QImage &arrow = engine_->arrow_picture(0, 1.0);
    // The probe lands 3 pixels into the arrow picture across, on its first row. With an odd
    // leftover height, the + 1 puts the spare pixel above the arrow: 19 spare rows give a top of
    // 10, not 9.
    const QPoint arrow_at(arrow_box.x() + (arrow_box.width() - arrow.width()) / 2 + 3,
                          arrow_box.y() + (arrow_box.height() - arrow.height() + 1) / 2);
    const std::vector<Probe> probes = {
        {"frame", {30, 0}},
        {"drop button face", {arrow_box.center().x(), arrow_box.top() + 4}},
        {"arrow", arrow_at},
    };
    // An open list is State_On, so only the drop button lights. The last row has hover without
    // State_Enabled: nothing may light, while the frame and arrow turn lighter.
    const std::vector<Row> rows = {
        {"normal", kOn, {}, {Look::Same, Look::Same, Look::Same}},
        {"hot", kOn | QStyle::State_MouseOver, {}, {Look::Lit, Look::Lit, Look::Same}},
        {"focused", kOn | QStyle::State_HasFocus, {}, {Look::Lit, Look::Lit, Look::Same}},
        {"list open (pressed)", kOn | QStyle::State_On, {}, {Look::Same, Look::Lit, Look::Same}},
        {"disabled under the pointer", QStyle::State_MouseOver, {}, {Look::Lighter, Look::Same, Look::Lighter}},
    };
    run_table(probes, rows, [&](const Row &row) {
        QStyleOptionComboBox state = option;
        state.state = row.state;
        state.activeSubControls = row.active;
        return over_ground(QSize(120, 24),
                           [&](QPainter &p) { style().drawComplexControl(QStyle::CC_ComboBox, &state, &p, &combo); });
    });
    // The face lies under the veil (white at alpha 50) inside the frame.
    QStyleOptionComboBox plain = option;
    plain.state = kOn;
    const QImage image = over_ground(
        QSize(120, 24), [&](QPainter &p) { style().drawComplexControl(QStyle::CC_ComboBox, &plain, &p, &combo); });
    // One veil at alpha 50 over ground red 20: 20 + 235 × 50 / 255 = 20 + 46 = 66.
    EXPECT_NEAR(image.pixelColor(20, 12).red(), 20 + (255 - 20) * 50 / 255, 2);
}

TEST_F(SkinPaintersTest, UpDownHalvesByState)
{
    Spin spin;
    spin.setRange(0, 10);
    spin.setValue(5);
    spin.resize(80, 24);
    spin.setStyle(&style());
    QStyleOptionSpinBox option;
    spin.initStyleOption(&option);
    option.rect = QRect(0, 0, 80, 24);
    // Both steps are enabled so neither half starts dimmed; the table below changes this per row.
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = style().subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &spin);
    const QRect down = style().subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, &spin);
    ASSERT_TRUE(up.isValid() && down.isValid());
    // The probes assume the up half lies above the down half, with no overlap.
    ASSERT_LE(up.bottom(), down.top());
    // The up arrow (7x4, black) centred in its half; a face pixel at the half's top left.
    const QPoint up_arrow(up.x() + (up.width() - 7) / 2 + 3, up.y() + (up.height() - 4 + 1) / 2 + 3);
    const std::vector<Probe> probes = {
        {"edit frame", {0, 12}},
        {"up face", {up.x() + 3, up.y() + 2}},
        {"down face", {down.x() + 3, down.y() + 2}},
        {"up arrow", up_arrow},
    };
    using SB = QAbstractSpinBox;
    // Row has no field for the enabled steps, so each row is paired with its own steps, and the
    // painting lambda looks them up again by name.
    struct Stepping {
        Row row;
        SB::StepEnabled steps;
    };
    // At the maximum only the down step is enabled, so the up arrow turns lighter even with the up
    // half active. The disabled row pairs hover with no State_Enabled.
    const std::vector<Stepping> table = {
        {{"normal", kOn, {}, {Look::Same, Look::Same, Look::Same, Look::Same}},
         SB::StepUpEnabled | SB::StepDownEnabled},
        {{"up half hot",
          kOn | QStyle::State_MouseOver,
          QStyle::SC_SpinBoxUp,
          {Look::Lit, Look::Lit, Look::Same, Look::Same}},
         SB::StepUpEnabled | SB::StepDownEnabled},
        {{"down half hot",
          kOn | QStyle::State_MouseOver,
          QStyle::SC_SpinBoxDown,
          {Look::Lit, Look::Same, Look::Lit, Look::Same}},
         SB::StepUpEnabled | SB::StepDownEnabled},
        {{"up half pressed",
          kOn | QStyle::State_Sunken,
          QStyle::SC_SpinBoxUp,
          {Look::Same, Look::Lit, Look::Same, Look::Same}},
         SB::StepUpEnabled | SB::StepDownEnabled},
        {{"focused", kOn | QStyle::State_HasFocus, {}, {Look::Lit, Look::Same, Look::Same, Look::Same}},
         SB::StepUpEnabled | SB::StepDownEnabled},
        {{"at the maximum, up half under the pointer",
          kOn,
          QStyle::SC_SpinBoxUp,
          {Look::Same, Look::Same, Look::Same, Look::Lighter}},
         SB::StepDownEnabled},
        {{"disabled",
          QStyle::State_MouseOver,
          QStyle::SC_SpinBoxUp,
          {Look::Same, Look::Same, Look::Same, Look::Lighter}},
         SB::StepUpEnabled | SB::StepDownEnabled},
    };
    std::vector<Row> rows;
    for (const Stepping &s : table) {
        rows.push_back(s.row);
    }
    run_table(probes, rows, [&](const Row &row) {
        QStyleOptionSpinBox state = option;
        state.state = row.state;
        state.activeSubControls = row.active;
        for (const Stepping &s : table) {
            // This compares the name pointers. They match because each entry of rows is a copy of
            // its table entry, so a row painted twice, as the first one is, gets the same steps
            // both times.
            if (s.row.name == row.name) {
                state.stepEnabled = s.steps;
            }
        }
        return over_ground(QSize(80, 24),
                           [&](QPainter &p) { style().drawComplexControl(QStyle::CC_SpinBox, &state, &p, &spin); });
    });
    // A half's face is white at alpha 160 over the skin (read where no hot look can reach).
    QStyleOptionSpinBox plain = option;
    plain.state = kOn;
    const QImage image = over_ground(
        QSize(80, 24), [&](QPainter &p) { style().drawComplexControl(QStyle::CC_SpinBox, &plain, &p, &spin); });
    // Red 20 under one veil is 66. The face at alpha 160 then gives 66 + 189 × 160 / 255 = 66 +
    // 118 = 184.
    const int under_veil = veiled(20, 1);
    EXPECT_NEAR(image.pixelColor(up.x() + 3, up.y() + 2).red(), under_veil + (255 - under_veil) * 160 / 255, 3);
}

TEST_F(SkinPaintersTest, TrackBarChannelThumbAndOutlineByState)
{
    Slider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.resize(120, 24);
    slider.setStyle(&style());
    QStyleOptionSlider option;
    slider.initStyleOption(&option);
    option.rect = QRect(0, 0, 120, 24);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle; // as the slider paints itself
    // The probes come from the style's own rectangles, so they follow whatever handle and groove
    // geometry the style reports for value 50 of 0..100.
    const QRect handle = style().subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const QRect groove = style().subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    ASSERT_TRUE(handle.isValid() && groove.isValid());
    const std::vector<Probe> probes = {
        {"thumb middle", handle.center()},
        {"thumb face", {handle.left() + 2, handle.top() + 2}},
        {"channel", {groove.left() + 8, groove.center().y()}},
        {"control outline", {60, 0}},
    };
    // The disabled row, hover without State_Enabled, must turn the thumb an untinted grey and
    // leave the channel and outline as normal.
    const std::vector<Row> rows = {
        {"normal", kOn, {}, {Look::Same, Look::Same, Look::Same, Look::Same}},
        {"hot", kOn | QStyle::State_MouseOver, {}, {Look::Same, Look::Lit, Look::Same, Look::Same}},
        {"thumb pressed",
         kOn | QStyle::State_Sunken,
         QStyle::SC_SliderHandle,
         {Look::Lit, Look::Lit, Look::Same, Look::Same}},
        {"disabled", QStyle::State_MouseOver, {}, {Look::Grey, Look::Grey, Look::Same, Look::Same}},
    };
    run_table(probes, rows, [&](const Row &row) {
        QStyleOptionSlider state = option;
        // State_Horizontal is added to every row so the painter reads the same orientation as the
        // slider.
        state.state = row.state | QStyle::State_Horizontal;
        state.activeSubControls = row.active;
        return over_ground(QSize(120, 24),
                           [&](QPainter &p) { style().drawComplexControl(QStyle::CC_Slider, &state, &p, &slider); });
    });

    // The thumb's middle is the accent; the channel runs from white at alpha 160 at its top to
    // black at alpha 30 at its bottom; the outline is black at alpha 30 and only with
    // control_outline.
    QStyleOptionSlider plain = option;
    plain.state = kOn | QStyle::State_Horizontal;
    const auto paint = [&] {
        return over_ground(QSize(120, 24),
                           [&](QPainter &p) { style().drawComplexControl(QStyle::CC_Slider, &plain, &p, &slider); });
    };
    const QImage with_outline = paint();
    EXPECT_GT(cyan_lean(with_outline.pixelColor(handle.center())), 120);
    const int x = groove.left() + 8;
    const int top = groove.center().y();
    // The channel's middle row must be lighter than the row under it, as the channel darkens from
    // top to bottom.
    EXPECT_GT(lightness(with_outline.pixelColor(x, top)), lightness(with_outline.pixelColor(x, top + 1)));
    // Black at alpha 30 over ground blue 120: 120 × 225 / 255 = 105.
    EXPECT_NEAR(with_outline.pixelColor(60, 0).blue(), 120 * (255 - 30) / 255, 3);
    // The third argument turns control_outline off, while the veil stays at 50; the top edge must
    // then show the bare ground.
    engine_->set_veil(true, 50, false);
    const QImage without_outline = paint();
    looks::expect_look(with_outline, without_outline, {60, 0}, Look::Ground, "no outline without control_outline",
                       kGround);
}

TEST_F(SkinPaintersTest, ListHeaderItemsByState)
{
    Header header;
    header.setStyle(&style());
    QStyleOptionHeader option;
    header.header_option(&option);
    option.rect = QRect(0, 0, 100, 22);
    option.orientation = Qt::Horizontal;
    option.section = 0;
    // No caption, so no text ink falls on the face probe.
    option.text.clear();
    const std::vector<Probe> probes = {
        {"face", {50, 4}},
        {"top edge", {50, 0}},
        {"separator", {99, 11}},
    };
    // Pressed darkens the face, edge and separator alike. Hover on a disabled header leaves all
    // three as normal.
    const std::vector<Row> rows = {
        {"normal", kOn, {}, {Look::Same, Look::Same, Look::Same}},
        {"hot", kOn | QStyle::State_MouseOver, {}, {Look::Lit, Look::Lit, Look::Lit}},
        {"pressed", kOn | QStyle::State_Sunken, {}, {Look::Darker, Look::Darker, Look::Darker}},
        {"disabled under the pointer", QStyle::State_MouseOver, {}, {Look::Same, Look::Same, Look::Same}},
    };
    run_table(probes, rows, [&](const Row &row) {
        QStyleOptionHeader state = option;
        state.state = row.state;
        return over_ground(QSize(100, 22),
                           [&](QPainter &p) { style().drawControl(QStyle::CE_HeaderSection, &state, &p, &header); });
    });
    // Normal: the veil and a white alpha 80 face over the skin; the separator darker.
    QStyleOptionHeader plain = option;
    plain.state = kOn;
    const QImage image = over_ground(
        QSize(100, 22), [&](QPainter &p) { style().drawControl(QStyle::CE_HeaderSection, &plain, &p, &header); });
    const int under_veil = veiled(20, 1);
    // Red is 66 under the veil, then the face at alpha 80 gives 66 + 189 × 80 / 255 = 66 + 59 =
    // 125.
    EXPECT_NEAR(image.pixelColor(50, 11).red(), under_veil + (255 - under_veil) * 80 / 255, 3);
    // The separator on the last column, x = 99, must be darker than the face at mid height.
    EXPECT_LT(lightness(image.pixelColor(99, 11)), lightness(image.pixelColor(50, 11)));
}

TEST_F(SkinPaintersTest, PushButtonFocusGlowIsTheAccentAtAlpha120)
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 60, 24);
    option.state = kOn;
    const QImage plain = over_ground(
        QSize(60, 24), [&](QPainter &p) { style().drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p); });
    option.state = kOn | QStyle::State_HasFocus;
    const QImage focused = over_ground(
        QSize(60, 24), [&](QPainter &p) { style().drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p); });
    // Just inside the edge the three passes of RGB(34, 202, 221) at alpha 120 outweigh the
    // face: the pixel is mostly the accent.
    const QColor glow = focused.pixelColor(30, 1);
    // (30, 1) is one row inside the top outline. The glow must move it at least 60 further towards
    // cyan than the plain button.
    EXPECT_GE(cyan_lean(glow) - cyan_lean(plain.pixelColor(30, 1)), 60);
    EXPECT_GT(glow.green(), 150);
    // Exact equality at mid height shows the glow adds nothing away from the edge.
    EXPECT_EQ(focused.pixelColor(30, 12), plain.pixelColor(30, 12)) << "the glow stays along the edge";
}

TEST_F(SkinPaintersTest, ContainersLayTheirVeilsOverTheSkinNestedOnesOverEachOther)
{
    QWidget window;
    window.setFixedSize(400, 260);
    window.setWindowTitle(QStringLiteral("containers"));
    auto *outer = new QGroupBox(QStringLiteral("outer"), &window);
    outer->setObjectName(QString::fromUtf8("分组框1"));
    outer->setGeometry(10, 40, 180, 200);
    auto *inner = new QGroupBox(QStringLiteral("inner"), outer);
    inner->setObjectName(QString::fromUtf8("分组框2"));
    inner->setGeometry(10, 30, 160, 100);
    auto *edit = new QLineEdit(inner);
    edit->setGeometry(10, 30, 100, 24);
    auto *tabs = new QTabWidget(&window);
    tabs->setObjectName(QString::fromUtf8("选择夹1"));
    tabs->setGeometry(200, 40, 190, 200);
    // The page has no parent until addTab hands it to the tab widget.
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("one"));
    auto *in_tab = new QGroupBox(QStringLiteral("in a tab"), page);
    in_tab->setObjectName(QString::fromUtf8("分组框3"));
    in_tab->setGeometry(10, 10, 160, 120);
    auto *tab_edit = new QLineEdit(page);
    tab_edit->setGeometry(10, 140, 100, 24);

    const QColor ground(0, 0, 200);
    // Ground red 0 and blue 200 with veils at alpha 50, so each veil layer shifts both channels by
    // a known amount.
    apply_skin(window, flat_picture(ground), 50);
    window.show();
    QApplication::processEvents();
    // container gives a record for each widget the container pass took in; nullptr means the
    // widget has no veil of its own.
    EXPECT_NE(engine_->container(outer), nullptr);
    EXPECT_NE(engine_->container(inner), nullptr) << "the enumeration reaches a group box inside a group box";
    EXPECT_NE(engine_->container(in_tab), nullptr) << "and one on a tab page";
    ASSERT_NE(engine_->container(tabs), nullptr);
    EXPECT_EQ(engine_->container(inner)->veil_alpha, 50);
    EXPECT_EQ(edit->style(), engine_->style()) << "a nested container's controls are themed";
    EXPECT_EQ(tab_edit->style(), engine_->style()) << "a tab page's controls are themed";
    EXPECT_EQ(tabs->tabBar()->style(), engine_->style());

    const QImage shot = window.grab().toImage();
    struct Case {
        const char *where;
        QPoint at; // window coordinates, away from frames and captions
        int layers;
    };
    // Worked with veiled: red 0 gives 0, 50, 90 and 123 for 0 to 3 layers, and blue 200 gives 200,
    // 211, 219 and 226. An edit counts its own veil plus one for each group box or tab panel
    // around it.
    const Case cases[] = {
        {"the skin beside the containers", {195, 150}, 0},
        {"inside the outer group box", {100, 190}, 1},
        {"inside the nested group box", {150, 150}, 2},
        {"inside an edit of the nested group box", {60, 115}, 3},
        {"the tab panel", {350, 230}, 1},
        {"a group box on a tab page", {300, 150}, 2},
        {"an edit on a tab page", {260, 224}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const QColor got = shot.pixelColor(c.at);
        EXPECT_NEAR(got.red(), veiled(ground.red(), c.layers), 3) << got.red() << " " << got.blue();
        EXPECT_NEAR(got.blue(), veiled(ground.blue(), c.layers), 3);
    }
    // A group box's frame starts 5 pixels down: black at alpha 40 there, the skin above it
    // (right of the caption).
    const QPoint frame_top(10 + 150, 40 + 5);
    EXPECT_LT(shot.pixelColor(frame_top).blue(), shot.pixelColor(frame_top + QPoint(0, -3)).blue());
    EXPECT_NEAR(shot.pixelColor(frame_top + QPoint(0, -3)).blue(), ground.blue(), 3);
}

TEST_F(SkinPaintersTest, AGroupBoxThatIsNoContainerHasNoVeil)
{
    QWidget window;
    window.setFixedSize(300, 200);
    auto *group = new QGroupBox(QStringLiteral("plain"), &window);
    group->setGeometry(10, 40, 200, 140);
    engine_->set_background(std::nullopt, flat_picture(QColor(0, 0, 200)), std::nullopt, std::nullopt,
                            Placement::Stretched);
    engine_->theme_window(window, std::nullopt, true, false); // no container pass
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(engine_->container(group), nullptr);
    // Inside the group box, red stays near the ground's 0, so no veil lies over it.
    EXPECT_NEAR(window.grab().toImage().pixelColor(110, 120).red(), 0, 2);
}

TEST_F(SkinPaintersTest, SpinBoxShowsOneVeilAndListHeadersAreThemed)
{
    QWidget window;
    window.setFixedSize(300, 200);
    auto *spin = new QSpinBox(&window);
    spin->setGeometry(20, 40, 100, 24);
    auto *table = new QTableView(&window);
    table->setGeometry(20, 80, 250, 100);
    auto *model = new QStandardItemModel(2, 2, table);
    table->setModel(model);
    engine_->set_background(std::nullopt, flat_picture(QColor(0, 0, 200)), std::nullopt, std::nullopt,
                            Placement::Stretched);
    engine_->theme_window(window, std::nullopt, true, false);
    window.show();
    QApplication::processEvents();
    // The spin box's inner line edit must carry the engine's style as well.
    EXPECT_EQ(spin->findChild<QLineEdit *>()->style(), engine_->style()) << "a spin box's edit is themed";
    EXPECT_EQ(table->horizontalHeader()->style(), engine_->style());
    EXPECT_EQ(table->verticalHeader()->style(), engine_->style());
    // Inside the spin box's edit: the skin under one veil (the spin box's), not two.
    const QColor inside = window.grab().toImage().pixelColor(40, 52);
    // (40, 52) is (20, 12) inside the spin box, in its edit. Red 0 reads 50 under one veil; under
    // two it would read 90.
    EXPECT_NEAR(inside.red(), veiled(0, 1), 3);
}

} // namespace
} // namespace lorvane::skin
