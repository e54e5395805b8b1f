/*
 * Converts between a themed window's logical coordinates and its device pixels, rounding
 * rectangles outward in both directions.
 */
#include "skin/device_pixels.h"

#include <QWidget>
#include <QtMath>

namespace lorvane::skin {
namespace {

// A logical edge times a ratio such as 1.1 lands a hair past a whole device pixel
// (330 × 1.1 = 363.00000000000006); that hair is not a pixel.
constexpr double kHair = 1e-6;

// Nudging by kHair keeps a value a hair past a whole number from gaining a pixel: floor_of and
// ceil_of of 363.00000000000006 both give 363.
int floor_of(double value)
{
    return qFloor(value + kHair);
}

int ceil_of(double value)
{
    return qCeil(value - kHair);
}

} // namespace

qreal device_ratio(const QWidget &window)
{
    const qreal ratio = window.devicePixelRatio();
    // A ratio of zero or less falls back to 1.
    return ratio > 0 ? ratio : 1.0;
}

QSize device_size(const QSize &logical, qreal ratio)
{
    return logical * ratio;
}

QRect device_rect(const QRect &logical, qreal ratio)
{
    if (logical.isEmpty()) {
        return {};
    }
    // Logical (1, 1, 1, 1) at 1.5 gives left 1 and right ceil(3.0) = 3, so the device rectangle is
    // (1, 1, 2, 2).
    const int left = floor_of(logical.x() * ratio);
    const int top = floor_of(logical.y() * ratio);
    const int right = ceil_of((logical.x() + logical.width()) * ratio);
    const int bottom = ceil_of((logical.y() + logical.height()) * ratio);
    return {left, top, right - left, bottom - top};
}

QRect logical_cover(const QRect &device, qreal ratio)
{
    if (device.isEmpty()) {
        return {};
    }
    // Device (1, 1, 2, 2) at 1.5 maps back to (0, 0, 2, 2), wider than the rectangle it came from.
    const int left = floor_of(device.x() / ratio);
    const int top = floor_of(device.y() / ratio);
    const int right = ceil_of((device.x() + device.width()) / ratio);
    const int bottom = ceil_of((device.y() + device.height()) / ratio);
    return {left, top, right - left, bottom - top};
}

QImage logical_piece(const QImage &device_picture, qreal ratio, const QRect &logical)
{
    if (device_picture.isNull()) {
        return {};
    }
    QImage piece = device_picture.copy(device_rect(logical, ratio));
    piece.setDevicePixelRatio(ratio);
    return piece;
}

} // namespace lorvane::skin
