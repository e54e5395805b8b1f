#pragma once
// Device pixels of a themed window. Its back buffer, caption cache and layers hold the pixels
// of the screen it is on (logical size × the window's device pixel ratio, 1.5 included); the
// skin draws in the window's logical coordinates, scaled by the ratio, so its layout is the
// same at every ratio. Rectangles that cross between the two are rounded outward.
#include <QImage>
#include <QRect>
#include <QSize>

class QWidget;

namespace lorvane::skin {

// The ratio of the screen the window is on (its native window's, once it has one).
qreal device_ratio(const QWidget &window);

// The device size of a logical size, as Qt sizes a window's backing store (rounded to the
// nearest pixel, halves up).
QSize device_size(const QSize &logical, qreal ratio);
// Every device pixel a logical rectangle touches.
QRect device_rect(const QRect &logical, qreal ratio);
// Every logical pixel that touches a device rectangle.
QRect logical_cover(const QRect &device, qreal ratio);

// The device pixels under a logical rectangle of a device-pixel picture, as a picture that
// knows its ratio (Qt draws it at the logical size).
QImage logical_piece(const QImage &device_picture, qreal ratio, const QRect &logical);

} // namespace lorvane::skin
