// Draws the program icon, a 256x256 PNG: an open book on a blue tile with a magnifying glass
// over its right page (a catalogue lookup). Run at build time; the picture is compiled into
// the client. Shapes only, no text, so no font is needed to draw it.
//   lorvane_draw_icon OUTPUT.png
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>
#include <cstdlib>

namespace {

QImage draw_icon()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The tile.
    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0.0, QColor(0x2F, 0x6F, 0xC8));
    tile.setColorAt(1.0, QColor(0x17, 0x3E, 0x82));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // The open book: two pages meeting at the spine.
    const QColor paper(0xFA, 0xF7, 0xEE);
    const QColor edge(0xC9, 0xD6, 0xEA);
    QPainterPath left;
    left.moveTo(128, 84);
    left.cubicTo(104, 66, 72, 62, 40, 70);
    left.lineTo(40, 186);
    left.cubicTo(72, 178, 104, 182, 128, 200);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(128, 84);
    right.cubicTo(152, 66, 184, 62, 216, 70);
    right.lineTo(216, 186);
    right.cubicTo(184, 178, 152, 182, 128, 200);
    right.closeSubpath();
    painter.setPen(QPen(edge, 3));
    painter.setBrush(paper);
    painter.drawPath(left);
    painter.drawPath(right);

    // Lines of a record on the left page.
    painter.setPen(QPen(QColor(0x7A, 0x8F, 0xB0), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double y = 98 + i * 20;
        painter.drawLine(QPointF(56, y + 2), QPointF(112, y + 6));
    }

    // The magnifying glass over the right page.
    const QPointF centre(166, 132);
    painter.setPen(QPen(QColor(0xF2, 0xA5, 0x1A), 12, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(24, 24), centre + QPointF(62, 62));
    painter.setPen(QPen(QColor(0x23, 0x2F, 0x45), 10));
    painter.setBrush(QColor(0xDF, 0xEC, 0xFF, 200));
    painter.drawEllipse(centre, 34, 34);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    // Smaller sizes are the 256-pixel drawing scaled down smoothly.
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 8 || size > 256) {
        std::fprintf(stderr, "size must be 8 to 256\n");
        return 2;
    }
    QImage icon = draw_icon();
    if (size != icon.width())
        icon = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
