// Property access by design name, in GBK.
#include "ui/controls.h"
#include "ui/qt_text.h"

#include "qt_application.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace lorvane::ui {
namespace {

// The window owns both children through their parent, so they are deleted with it. Lookup must
// match the type as well as the design name: the label's name asked for as a QLineEdit is expected
// to give null.
TEST(Controls, FoundByDesignNameAndWrittenInGbk)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setObjectName(QString::fromUtf8("编辑框1"));
    auto *label = new QLabel(&window);
    label->setObjectName(QString::fromUtf8("透明标签3"));

    QLineEdit *found = control<QLineEdit>(&window, "编辑框1");
    ASSERT_EQ(found, edit);
    EXPECT_EQ(control<QLineEdit>(&window, "透明标签3"), nullptr);

    // set_text takes GBK bytes while the widget holds Unicode. text_of must give back exactly the
    // same bytes, with '&' left as it is.
    const Text account = "\xCD\xBC\xCA\xE9 a&b"; // 图书 a&b
    set_text(found, account);
    EXPECT_EQ(edit->text(), QString::fromUtf8("图书 a&b"));
    EXPECT_EQ(text_of(found), account);

    // On a top-level widget, set_text is expected to set the window title.
    set_text(&window, "Lorvane\xD5\xFD\xCA\xBD\xB0\xE6V1.3"); // Lorvane正式版V1.3
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Lorvane正式版V1.3"));

    // A label's markup comes back exactly as it was written, not as the text it renders.
    set_text(label, "<b>x</b>");
    EXPECT_EQ(text_of(label), "<b>x</b>");
}

TEST(Controls, CheckStateIsZeroOrOne)
{
    QCheckBox box;
    // A new checkbox reads 0 and a checked one reads 1. A widget with no check state also reads 0
    // rather than failing.
    EXPECT_EQ(checked_of(&box), 0);
    set_checked(&box, 1);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(checked_of(&box), 1);
    QLabel label;
    EXPECT_EQ(checked_of(&label), 0);
}

struct ColourCase {
    std::uint32_t colorref;
    QColor colour;
};

class ColorRef : public ::testing::TestWithParam<ColourCase> {};

// The value is read as a Windows COLORREF: the low byte is red, then green, then blue. So 0x0000FF
// gives red 0xFF. 0x800080 and 0x808080 read the same in either byte order, so only the green and
// red cases tell the order apart.
TEST_P(ColorRef, BlueGreenRedBytes)
{
    EXPECT_EQ(colour_from_colorref(GetParam().colorref), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColorRef,
                         ::testing::Values(ColourCase{0x800080, QColor(0x80, 0x00, 0x80)},
                                           ColourCase{0x00FF00, QColor(0x00, 0xFF, 0x00)},
                                           ColourCase{0x808080, QColor(0x80, 0x80, 0x80)},
                                           ColourCase{0x0000FF, QColor(0xFF, 0x00, 0x00)}));

TEST(Controls, LabelTextColourFollowsTheColorRef)
{
    QLabel label;
    // The colour has to land in the palette's WindowText role, which is the role a QLabel paints
    // its text with.
    set_text_colour(&label, 0x800080);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x80));
}

TEST(Controls, PictureBoxShowsDecodableBytesOnly)
{
    // A real JPEG is encoded in memory so that set_picture receives encoded bytes. The odd 74×26
    // size shows that the pixmap keeps the image's own size.
    QImage image(74, 26, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));

    QLabel box;
    EXPECT_TRUE(set_picture(&box, std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size()))));
    EXPECT_EQ(box.pixmap().size(), QSize(74, 26));
    // Bytes that cannot be decoded return false and also clear the earlier picture rather than
    // leaving it on screen.
    EXPECT_FALSE(set_picture(&box, "ab"));
    EXPECT_TRUE(box.pixmap().isNull());
}

TEST(Controls, StatusPaneByIndex)
{
    QStatusBar bar;
    for (int i = 0; i < 2; ++i) {
        auto *pane = new QLabel(&bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        bar.addWidget(pane);
    }
    // Panes are addressed in the order they were added to the bar. Pane 0 stays empty after pane 1
    // is written, and an index past the end reads as empty.
    set_pane_text(&bar, 1, "\xCC\xD7\xC2\xBC"); // 套录
    EXPECT_EQ(pane_text(&bar, 1), "\xCC\xD7\xC2\xBC");
    EXPECT_EQ(pane_text(&bar, 0), "");
    EXPECT_EQ(pane_text(&bar, 7), "");
}

TEST(Controls, ProgressBarMaximumAndPosition)
{
    QProgressBar bar;
    // The maximum comes first and the position second.
    set_progress(&bar, 40, 12);
    EXPECT_EQ(bar.maximum(), 40);
    EXPECT_EQ(bar.value(), 12);
}

} // namespace
} // namespace lorvane::ui
