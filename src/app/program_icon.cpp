#include "app/program_icon.h"

#include <QFile>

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
    return QIcon(kIconResource);
}

} // namespace lorvane::app
