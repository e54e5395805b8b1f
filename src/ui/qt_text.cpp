/*
 * Converts between GBK bytes and QString by going through UTF-8 in both directions, using the
 * core's encoding routines for the GBK side.
 */
#include "ui/qt_text.h"

#include "text/encoding.h"

namespace lorvane::ui {

QString qt_text(std::string_view gbk)
{
    const Text utf8 = gbk_to_utf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Text gbk_text(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return utf8_to_gbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace lorvane::ui
