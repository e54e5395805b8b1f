#include "app/program_icon.h"

#include "gfx/picture_format.h"

#include <QFile>
#include <QPixmap>

namespace lorvane::app {
namespace {

const QString kIconResource = QStringLiteral(":/lorvane/lorvane_icon.png");

} // namespace

QByteArray program_icon_png()
{
    QFile file(kIconResource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QIcon program_icon()
{
    // Read by its own reader: QIcon(file) would load every image-format plugin to ask each.
    return QIcon(QPixmap::fromImage(gfx::read_picture(program_icon_png().toStdString())));
}

} // namespace lorvane::app
