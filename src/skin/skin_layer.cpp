#include "skin/skin_layer.h"

#include <QPainter>

namespace lorvane::skin {

ControlLayer::ControlLayer(QPainter &target, const QRectF &area) : target_(target)
{
    // The device transform takes the painter's coordinates to device pixels (the device pixel
    // ratio included); the layer's pixels are the device's whole pixels around the area.
    const QTransform to_device = target.deviceTransform();
    const QRect pixels = to_device.mapRect(area).toAlignedRect();
    if (pixels.isEmpty()) {
        return;
    }
    image_ = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    device_origin_ = pixels.topLeft();
    if (!graphics_.create(image_)) {
        image_ = QImage();
        return;
    }
    graphics_.set_smoothing_mode(gfx::SmoothingMode::AntiAlias);
    graphics_.set_world_transform(to_device * QTransform::fromTranslate(-device_origin_.x(), -device_origin_.y()));
}

ControlLayer::~ControlLayer()
{
    present();
}

void ControlLayer::present()
{
    if (presented_ || image_.isNull()) {
        return;
    }
    presented_ = true;
    graphics_.delete_object(); // the picture is finished before it is copied
    // Draw in device pixels: undo everything between the painter's coordinates and the device.
    const QTransform world = target_.worldTransform();
    const QTransform beyond_world = world.inverted() * target_.deviceTransform();
    if (!beyond_world.isInvertible()) {
        return;
    }
    target_.save();
    target_.setWorldTransform(beyond_world.inverted());
    target_.drawImage(device_origin_, image_);
    target_.restore();
}

} // namespace lorvane::skin
