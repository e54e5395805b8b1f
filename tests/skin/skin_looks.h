#pragma once
// Reading the control painters' pixels: how far a pixel leans to the accent's cyan, its
// lightness, the silver face of a disabled button, and what a probe shows in a state against the
// same probe in the normal state.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace lorvane::skin::looks {

// How far a pixel leans to the accent's cyan (green and blue over red).
inline int cyan_lean(const QColor &c)
{
    return (c.green() + c.blue()) / 2 - c.red();
}
inline int lightness(const QColor &c)
{
    return (c.red() + c.green() + c.blue()) / 3;
}
// The disabled face: RGB(192, 192, 192) under faint white and black layers, no tint.
inline bool silver(const QColor &c)
{
    return qAbs(c.red() - c.green()) <= 6 && qAbs(c.green() - c.blue()) <= 6 && c.red() >= 150 && c.red() <= 225;
}

enum class Look {
    Same,    // as in the normal state (within 2 per channel)
    Lit,     // leans to the accent clearly more
    Unlit,   // leans to the accent clearly less
    Darker,  // clearly darker, not lit
    Lighter, // clearly lighter (a faint arrow, a lighter frame)
    Ground,  // the skin behind, untouched
    Grey,    // no tint at all: neither the accent nor the skin shows
    Silver,  // the disabled face
    Changed, // clearly different, whichever way
    Any,     // not read in this state
};

inline QString colour_text(const QColor &c)
{
    return QStringLiteral("%1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue());
}

inline void expect_look(const QImage &normal, const QImage &state, QPoint probe, Look look, const char *what,
                        QColor ground)
{
    SCOPED_TRACE(what);
    const QColor was = normal.pixelColor(probe);
    const QColor is = state.pixelColor(probe);
    const auto text = [&] {
        return QStringLiteral("(%1,%2): normal %3, now %4")
            .arg(probe.x())
            .arg(probe.y())
            .arg(colour_text(was), colour_text(is))
            .toStdString();
    };
    const int distance = qAbs(is.red() - was.red()) + qAbs(is.green() - was.green()) + qAbs(is.blue() - was.blue());
    switch (look) {
    case Look::Same:
        EXPECT_LE(distance, 6) << text();
        break;
    case Look::Lit:
        EXPECT_GE(cyan_lean(is) - cyan_lean(was), 20) << text();
        break;
    case Look::Unlit:
        EXPECT_LE(cyan_lean(is) - cyan_lean(was), -20) << text();
        break;
    case Look::Darker:
        EXPECT_LE(lightness(is) - lightness(was), -10) << text();
        EXPECT_LT(cyan_lean(is) - cyan_lean(was), 20) << text();
        break;
    case Look::Lighter:
        EXPECT_GE(lightness(is) - lightness(was), 10) << text();
        break;
    case Look::Ground:
        EXPECT_LE(qAbs(is.red() - ground.red()) + qAbs(is.green() - ground.green()) + qAbs(is.blue() - ground.blue()),
                  3)
            << text();
        break;
    case Look::Grey:
        EXPECT_LE(qAbs(cyan_lean(is)), 4) << text();
        EXPECT_NE(is, was) << text();
        break;
    case Look::Silver:
        EXPECT_TRUE(silver(is)) << text();
        break;
    case Look::Changed:
        EXPECT_GE(distance, 30) << text();
        break;
    case Look::Any:
        break;
    }
}

// A flat picture of one colour, so what shows through can be told.
inline QByteArray flat_picture(QColor colour, QSize size = QSize(64, 64))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// `layers` white veils of alpha 50 over a channel value.
inline int veiled(int channel, int layers)
{
    double value = channel;
    for (int i = 0; i < layers; ++i) {
        value = value * (255 - 50) / 255.0 + 255 * 50 / 255.0;
    }
    return static_cast<int>(value + 0.5);
}

} // namespace lorvane::skin::looks
