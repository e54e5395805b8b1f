#pragma once
// SkinStyle: the control painters of themed windows, as one proxy style set on the themed
// windows' controls only. Push buttons, check boxes, radio buttons, edit frames, list-type
// frames, progress bars, combo boxes, sliders, spin boxes (up-down), headers, group boxes and tab
// panels draw over the window's skin (which shows through controls that paint no background)
// with the accent colour on hover and focus; a themed container lays its veil over what is behind
// it, so its controls show the skin through both veils. Every painter draws through the graphics
// layer on a ControlLayer (skin_layer.h) the size of the control, laid over it in one transfer.
#include <QProxyStyle>

#include <memory>

class QStyleOptionGroupBox;

namespace lorvane::skin {

class SkinEngine;
struct PainterColours;
struct SkinStyleParts;

class SkinStyle final : public QProxyStyle {
    Q_OBJECT

public:
    explicit SkinStyle(SkinEngine &engine);
    ~SkinStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    PainterColours colours(const QStyleOption &option) const;
    bool draw_own_primitive(PrimitiveElement element, const QStyleOption &option, QPainter &painter,
                            const QWidget *widget) const;
    bool draw_own_control(ControlElement element, const QStyleOption &option, QPainter &painter,
                          const QWidget *widget) const;
    bool draw_caption(const QStyleOption &option, const QString &text, const QRectF &layout, QPainter &painter,
                      bool centred, QPalette::ColorRole role) const;
    void drawGroupBox(const QStyleOptionGroupBox &group, QPainter &painter, const QWidget *widget) const;

    SkinEngine &engine_;
    std::unique_ptr<SkinStyleParts> parts_;
};

// The progress bar's filled share of its length: (position - low) / (high - low), 0 for an
// empty range, so a range that does not start at 0 never overflows the bar.
double progress_fraction(int position, int low, int high);

} // namespace lorvane::skin
