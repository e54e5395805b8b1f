#pragma once
// ColourKeyEffect: a plain control's painting with the pixels of its key colour left out, so
// the skin shows there (a label or picture box that fills its background in the window colour
// becomes see-through). A plain control with children is a panel too: its fill and frame lie
// under its painting and its controls.
#include <QGraphicsEffect>

namespace lorvane::skin {

class SkinEngine;

class ColourKeyEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    ColourKeyEffect(const SkinEngine &engine, QWidget &control);

protected:
    void draw(QPainter *painter) override;

private:
    const SkinEngine &engine_;
    QWidget &control_;
};

} // namespace lorvane::skin
