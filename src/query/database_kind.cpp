#include "query/database_kind.h"

#include "worklist/status_texts.h"

namespace lorvane {

std::optional<DatabaseKind> database_kind_from_lx(int lx)
{
    if (lx < 1 || lx > 4)
        return std::nullopt;
    return static_cast<DatabaseKind>(lx);
}

std::string_view catalogue_caption(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Acquisitions:
        return "\xB2\xC9\xB7\xC3\xBF\xE2"; // 采访库
    case DatabaseKind::Calis:
        return "Calis\xBF\xE2"; // Calis库
    case DatabaseKind::NationalLibrary:
        return "\xB9\xFA\xCD\xBC\xBF\xE2"; // 国图库
    case DatabaseKind::History:
        return "\xC0\xFA\xCA\xB7\xBF\xE2"; // 历史库
    }
    return {};
}

Text catalogue_status_text_name(DatabaseKind kind)
{
    return catalogue_status_name(lx_of(kind));
}

} // namespace lorvane
