#pragma once
// ControlLayer: the off-screen picture a control painter draws on. It covers an area of the
// painter's device at the device's own pixels (whatever the device pixel ratio and the painter's
// transform), starts transparent, and takes the painter's coordinates through the graphics
// layer; present() lays it over the device in one transfer. What the device already holds under
// the control (the window's skin and the veils of enclosing panels) is the control background:
// drawing over it on a transparent layer gives the pixels of drawing on a copy of it.
#include "gfx/gfx.h"

#include <QImage>
#include <QPoint>

class QPainter;
class QRectF;

namespace lorvane::skin {

class ControlLayer final {
public:
    ControlLayer(QPainter &target, const QRectF &area);
    ~ControlLayer();
    ControlLayer(const ControlLayer &) = delete;
    ControlLayer &operator=(const ControlLayer &) = delete;

    // False for an empty area: there is nothing to draw on.
    bool usable() const { return !image_.isNull(); }
    gfx::GfxGraphics &graphics() { return graphics_; }
    // Ends the drawing and lays the picture over the device; once only (the destructor
    // presents a layer not presented yet).
    void present();

private:
    QPainter &target_;
    QImage image_;
    QPoint device_origin_; // the picture's top-left pixel on the device
    gfx::GfxGraphics graphics_;
    bool presented_ = false;
};

} // namespace lorvane::skin
