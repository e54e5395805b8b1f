#pragma once
// The one place where the core's GBK text meets Qt's Unicode strings.
#include "text/text.h"

#include <QString>

namespace lorvane::ui {

// GBK bytes (up to the first zero byte) as a Qt string.
QString qt_text(std::string_view gbk);

// A Qt string as GBK bytes; characters GBK lacks become '?'.
Text gbk_text(const QString &text);

} // namespace lorvane::ui
