/*
 * Paints a control's own rendering with every pixel of its exact key colour cleared to
 * transparent, so whatever lies beneath shows there; when the control is also a container, its
 * panel fill and frame go down first.
 */
#include "skin/skin_colour_key.h"

#include "skin/skin_engine.h"
#include "skin/skin_layer.h"
#include "skin/skin_painters.h"

#include <QPainter>

namespace lorvane::skin {

ColourKeyEffect::ColourKeyEffect(const SkinEngine &engine, QWidget &control)
    : QGraphicsEffect(&control), engine_(engine), control_(control)
{
}

void ColourKeyEffect::draw(QPainter *painter)
{
    const SkinPlainControl *record = engine_.plain_control(&control_);
    // Without a plain-control record, or with skinned controls switched off, the painting passes
    // through unkeyed.
    if (record == nullptr || !engine_.settings().controls_enabled) {
        drawSource(painter);
        return;
    }
    if (const SkinContainer *panel = engine_.container(&control_)) {
        const QRectF box = control_.rect();
        ControlLayer layer(*painter, box);
        PanelLook look;
        look.frame = panel->frame;
        look.filled = true;
        look.fill = panel->fill_argb();
        paint_panel(layer.graphics(), box, look);
    }
    // The painting at the device's pixels, the key colour (opaque) left out.
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) {
        return;
    }
    QImage keyed = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only fully opaque pixels of exactly the key colour match; writing 0 makes them fully
    // transparent in the premultiplied format.
    const QRgb key = to_argb(record->key, 255, false);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key) {
                line[x] = 0;
            }
        }
    }
    const QTransform restore = painter->worldTransform();
    // The offset is in device pixels, so the world transform is cleared for this draw and then
    // restored.
    painter->setWorldTransform(QTransform());
    painter->drawImage(offset, keyed);
    painter->setWorldTransform(restore);
}

} // namespace lorvane::skin
