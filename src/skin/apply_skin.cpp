#include "skin/apply_skin.h"

#include "skin/skin_engine.h"

#include <QFile>
#include <QWidget>

namespace lorvane::skin {
namespace {

// The controls are named after the runtime's kinds ("图片框1" is a picture box).
bool of_kind(const QWidget &control, const char *kind)
{
    return control.objectName().startsWith(QString::fromUtf8(kind));
}

} // namespace

QByteArray background_picture()
{
    QFile file(QStringLiteral(":/lorvane/skin/background.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void apply_skin(QWidget &window, const QByteArray &picture, int veil_alpha)
{
    SkinEngine *engine = SkinEngine::instance();
    if (engine == nullptr) {
        return;
    }
    engine->set_background(std::nullopt, picture, std::nullopt, std::nullopt, Placement::Stretched);
    engine->set_veil(true, veil_alpha);
    engine->theme_window(window, std::nullopt, true, false, true, false);

    // The runtime's enumeration by kind meets every control of the window, those inside group
    // boxes and tab controls too, an enclosing control before the controls it holds.
    const QList<QWidget *> controls = window.findChildren<QWidget *>();
    auto each = [&controls](const char *kind, auto step) {
        for (QWidget *control : controls) {
            if (!control->isWindow() && of_kind(*control, kind)) {
                step(*control);
            }
        }
    };
    each("分组框", [&](QWidget &c) { engine->theme_container(c, true, std::nullopt, veil_alpha); });
    for (const char *kind : {"标签", "图片框", "画板"}) {
        each(kind, [&](QWidget &c) { engine->theme_plain_control(c, std::nullopt, std::nullopt, veil_alpha); });
    }
    each("选择夹", [&](QWidget &c) { engine->theme_container(c, true, std::nullopt, veil_alpha); });
    each("外形框", [&](QWidget &c) { engine->theme_plain_control(c, std::nullopt, std::nullopt, veil_alpha); });
}

} // namespace lorvane::skin
