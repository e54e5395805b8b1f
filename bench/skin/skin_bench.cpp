// The skin's figures, on the offscreen platform, at a device pixel ratio of 1 (bench_skin) and
// of 2 (bench_skin_2x, the same program built to set QT_SCALE_FACTOR=2; its figures end in
// "_2x"):
//   skin_compose_vs_stretch  one full composition of a login-sized themed window (330x186)
//                            divided by one QPainter::drawImage stretching the 1024x710 picture
//                            to the window's device pixels (330x186, 660x372 at 2x: the floor
//                            of the work); best of many of each. The layers made once per size
//                            are in place, as for every composition but the first at a size
//                            (that one is printed too)
//   skin_fade_frame_us       one fade tick's drawing: the close button restored from the caption
//                            cache, drawn at a hover alpha and its rectangle repainted
//   skin_idle_timer_ticks    fade-timer ticks delivered once the pointer has left and the
//                            fade-out (8 ticks, 160 ms) has run: 2 s counted from 200 ms after
//                            the leave
#include "skin/apply_skin.h"
#include "skin/skin_engine.h"
#include "support/figure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace lorvane;

// The figures' names at a ratio other than 1 carry it ("skin_fade_frame_us_2x").
std::string figure_name(const char *name, qreal ratio)
{
    return ratio == 1 ? std::string(name) : std::string(name) + "_" + QString::number(ratio).toStdString() + "x";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(std::vector<double> values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef LORVANE_BENCH_SCALE
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        qputenv("QT_SCALE_FACTOR", LORVANE_BENCH_SCALE);
    }
#endif
    QApplication application(argc, argv);
    skin::SkinEngine engine;
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    std::printf("device pixel ratio %g\n", ratio);

    QWidget window;
    window.setFixedSize(330, 186);
    window.setWindowTitle(QString::fromUtf8("Lorvane正式版V1.1"));
    (new QLineEdit(&window))->setGeometry(114, 25, 176, 24);
    (new QPushButton(QStringLiteral("OK"), &window))->setGeometry(104, 147, 128, 27);
    const QByteArray picture = skin::background_picture();
    skin::apply_skin(window, picture, skin::kProgramVeilAlpha);
    const int id = engine.window_id(&window);
    skin::SkinWindow &record = *engine.window_record(id);
    window.show();
    QTest::qWait(50);

    // Composition against the bare stretch.
    const QImage decoded = QImage::fromData(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize device = QSize(330, 186) * ratio;
    QImage target(device, QImage::Format_ARGB32_Premultiplied);
    constexpr int kRounds = 1000;
    std::vector<double> stretch;
    std::vector<double> compose;
    for (int round = 0; round < kRounds; ++round) {
        stretch.push_back(bench::seconds_of([&] {
            QPainter painter(&target);
            painter.drawImage(QRect(QPoint(0, 0), device), decoded);
        }));
        record.dirty = true;
        compose.push_back(bench::seconds_of([&] { engine.compose_window(id); }));
    }
    std::printf("compose best %.1f us, median %.1f us; stretch best %.1f us, median %.1f us\n", best(compose) * 1e6,
                median(compose) * 1e6, best(stretch) * 1e6, median(stretch) * 1e6);
    bench::print_figure(figure_name("skin_compose_vs_stretch", ratio), best(compose) / best(stretch), "<=", 3);
    // After a size change the layers a composition copies are made again: what that costs.
    std::vector<double> cold;
    for (int round = 0; round < 50; ++round) {
        record.dirty = true;
        record.background_layer.reset();
        record.frame_layer.reset();
        record.title_layer.reset();
        cold.push_back(bench::seconds_of([&] { engine.compose_window(id); }));
    }
    std::printf("composition with its layers made again (a new size): best %.1f us, median %.1f us (%.1f stretches)\n",
                best(cold) * 1e6, median(cold) * 1e6, best(cold) / best(stretch));

    // One fade frame of the close button.
    const int close = static_cast<int>(record.caption.strip.buttons.size());
    const skin::ButtonRect rect = record.caption.strip.buttons.back().rect;
    std::vector<double> frames;
    for (int round = 0; round < kRounds; ++round) {
        const int alpha = 30 * (1 + round % 8);
        frames.push_back(bench::seconds_of([&] {
            engine.draw_caption_button(id, close, false, false, alpha);
            window.repaint(QRect(rect.x - 3, 0, rect.width + 5, rect.height + 3));
        }));
    }
    std::printf("fade frame best %.1f us, median %.1f us\n", best(frames) * 1e6, median(frames) * 1e6);
    bench::print_figure(figure_name("skin_fade_frame_us", ratio), median(frames) * 1e6, "<=", 1000);

    // The timer once the pointer has gone.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&window, &enter);
    const QPoint on_close(rect.x + rect.width / 2, rect.y + rect.height / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(on_close), window.mapToGlobal(QPointF(on_close)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QTest::qWait(300); // fully hot
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&window, &leave);
    const int at_leave = record.timer_ticks;
    QTest::qWait(200);
    const int after_fade = record.timer_ticks;
    QTest::qWait(2000);
    std::printf("fade-out ticks after the leave: %d; timer active: %s\n", after_fade - at_leave,
                record.timer->isActive() ? "yes" : "no");
    bench::print_figure(figure_name("skin_idle_timer_ticks", ratio), record.timer_ticks - after_fade, "==", 0);
    return 0;
}
