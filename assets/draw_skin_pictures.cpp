// Draws the skin's pictures at build time; they are compiled into the client.
//   background.jpg   1024x710 baseline JPEG: a pale cyan sky growing lighter towards the lower
//                    left, small white stars along the top, white clouds along the bottom with
//                    light-blue star-shaped flowers on thin stems
//   minimise.png, maximise.png, restore.png (26x18), close.png (38x18): light grey glyphs with
//                    a soft shadow on a transparent ground
//   check_off.png, check_on.png (13x13): the check box unchecked and checked
//   arrow_down.png, arrow_up.png (7x4), arrow_left.png, arrow_right.png (4x7): black arrows
//   NAME@2x.png      each of the PNG pictures drawn again at twice the size (the same shapes at
//                    twice the resolution), for screens with a device pixel ratio above 1; the
//                    background has pixels enough for both themed windows at 2x
// Shapes only (no text, no font). The random numbers are seeded: every build draws the same.
//   lorvane_draw_skin_pictures OUTPUT_FOLDER
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

QPainterPath star(QPointF centre, double outer, double inner, int points, double turn)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        const double angle = turn + M_PI * i / points - M_PI / 2;
        const QPointF p(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

QImage draw_background()
{
    const int w = 1024;
    const int h = 710;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(20241001);
    auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };

    // The sky: pale cyan, lighter towards the lower left.
    QLinearGradient sky(w, 0, 0, h);
    sky.setColorAt(0.0, QColor(0x7F, 0xD3, 0xE6));
    sky.setColorAt(0.55, QColor(0xB5, 0xE8, 0xF1));
    sky.setColorAt(1.0, QColor(0xEE, 0xFA, 0xFC));
    painter.fillRect(image.rect(), sky);

    // Small white stars along the top.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const QPointF centre(uniform(0, w), uniform(4, 170));
        const double size = uniform(2.0, 6.5);
        painter.setBrush(QColor(255, 255, 255, static_cast<int>(uniform(150, 240))));
        painter.drawPath(star(centre, size, size * 0.42, 4, uniform(0, 0.6)));
    }

    // Flowers on thin stems, standing in the clouds.
    for (int i = 0; i < 16; ++i) {
        const double x = 30 + i * 63 + uniform(-18, 18);
        const double top = uniform(480, 560);
        painter.setPen(QPen(QColor(0x6F, 0xB0, 0xC2), 2.0));
        QPainterPath stem;
        stem.moveTo(x + uniform(-10, 10), h);
        stem.quadTo(x + uniform(-20, 20), (top + h) / 2, x, top);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(stem);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        const double size = uniform(12, 22);
        painter.setBrush(QColor(0x9C, 0xD4, 0xF2));
        painter.drawPath(star(QPointF(x, top), size, size * 0.45, 5, uniform(0, 1.2)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF4, 0xFB, 0xFF));
        painter.drawEllipse(QPointF(x, top), size * 0.22, size * 0.22);
    }

    // White clouds along the bottom, in front of the stems' feet.
    painter.setPen(Qt::NoPen);
    for (int layer = 0; layer < 2; ++layer) {
        for (int i = 0; i < 26; ++i) {
            const double x = i * 42 + uniform(-20, 20);
            const double y = h - uniform(20, 95) + layer * 40;
            const double radius = uniform(45, 90);
            QRadialGradient puff(QPointF(x, y), radius);
            puff.setColorAt(0.0, QColor(255, 255, 255, 250));
            puff.setColorAt(0.7, QColor(255, 255, 255, 220));
            puff.setColorAt(1.0, QColor(255, 255, 255, 0));
            painter.setBrush(puff);
            painter.drawEllipse(QPointF(x, y), radius, radius * 0.75);
        }
    }
    return image;
}

// A picture of w x h at `scale` pixels per unit, transparent, for shapes drawn in units.
QImage blank(int w, int h, int scale)
{
    QImage image(w * scale, h * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A glyph: light grey shape with a soft dark shadow one pixel down and right.
QImage draw_glyph(int w, int h, int scale, const std::function<void(QPainter &)> &shape)
{
    QImage image = blank(w, h, scale);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &[dx, dy, colour] :
         {std::tuple{1.0, 1.0, QColor(0, 0, 0, 90)}, std::tuple{0.0, 0.0, QColor(0xEE, 0xEE, 0xEE)}}) {
        painter.save();
        painter.translate(dx, dy);
        painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        shape(painter);
        painter.restore();
    }
    return image;
}

QImage draw_check(bool checked, int scale)
{
    QImage image = blank(13, 13, scale);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 13);
    face.setColorAt(0, QColor(0xFA, 0xFA, 0xFA));
    face.setColorAt(1, QColor(0xDC, 0xDC, 0xDC));
    painter.setBrush(face);
    painter.setPen(QPen(checked ? QColor(0x2A, 0x6E, 0xD8) : QColor(0x55, 0x55, 0x55), 1.0));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 12, 12), 2, 2);
    if (checked) {
        painter.setPen(QPen(QColor(0x00, 0x9C, 0x9C), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(3, 6.5);
        tick.lineTo(5.5, 9);
        tick.lineTo(10, 3.5);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    return image;
}

QImage draw_arrow(int w, int h, int scale, QPointF a, QPointF b, QPointF c)
{
    QImage image = blank(w, h, scale);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{a, b, c});
    return image;
}

bool save(const QImage &image, const QString &folder, const QString &name, const char *format, int quality = -1)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!image.save(path, format, quality)) {
        std::fprintf(stderr, "lorvane_draw_skin_pictures: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lorvane_draw_skin_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    // The JPEG writer is a plugin, found through the application.
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = save(draw_background(), folder, QStringLiteral("background.jpg"), "JPEG", 85);
    // Each PNG picture as drawn and at twice the size ("NAME@2x.png").
    const auto save_both = [&](const char *name, const std::function<QImage(int)> &draw) {
        for (const int scale : {1, 2}) {
            const QString file =
                QLatin1String(name) + (scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png"));
            ok = save(draw(scale), folder, file, "PNG") && ok;
        }
    };
    save_both("minimise", [](int scale) {
        return draw_glyph(26, 18, scale, [](QPainter &p) { p.drawLine(QPointF(9, 12), QPointF(17, 12)); });
    });
    save_both("maximise", [](int scale) {
        return draw_glyph(26, 18, scale, [](QPainter &p) { p.drawRect(QRectF(8.5, 4.5, 9, 8)); });
    });
    save_both("restore", [](int scale) {
        return draw_glyph(26, 18, scale, [](QPainter &p) {
            p.drawRect(QRectF(8.5, 7.5, 7, 6));
            p.drawPolyline(QPolygonF{{11.5, 7.5}, {11.5, 4.5}, {18.5, 4.5}, {18.5, 10.5}, {15.5, 10.5}});
        });
    });
    save_both("close", [](int scale) {
        return draw_glyph(38, 18, scale, [](QPainter &p) {
            p.drawLine(QPointF(15, 5), QPointF(23, 13));
            p.drawLine(QPointF(23, 5), QPointF(15, 13));
        });
    });
    save_both("check_off", [](int scale) { return draw_check(false, scale); });
    save_both("check_on", [](int scale) { return draw_check(true, scale); });
    save_both("arrow_down", [](int scale) { return draw_arrow(7, 4, scale, {0, 0}, {7, 0}, {3.5, 4}); });
    save_both("arrow_up", [](int scale) { return draw_arrow(7, 4, scale, {0, 4}, {7, 4}, {3.5, 0}); });
    save_both("arrow_left", [](int scale) { return draw_arrow(4, 7, scale, {4, 0}, {4, 7}, {0, 3.5}); });
    save_both("arrow_right", [](int scale) { return draw_arrow(4, 7, scale, {0, 0}, {0, 7}, {4, 3.5}); });
    return ok ? 0 : 1;
}
