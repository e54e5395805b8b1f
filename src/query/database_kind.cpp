/*
 * Maps each catalogue to and from its lx number (1 to 4) and names it for the radio buttons and
 * the status texts.
 */
#include "query/database_kind.h"

#include "text/gbk_literal.h"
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
        return "采访库"_gbk;
    case DatabaseKind::Calis:
        return "Calis库"_gbk;
    case DatabaseKind::NationalLibrary:
        return "国图库"_gbk;
    case DatabaseKind::History:
        return "历史库"_gbk;
    }
    // Reached only for a value outside the four enumerators, such as static_cast<DatabaseKind>(0);
    // the caption is then empty.
    return {};
}

Text catalogue_status_text_name(DatabaseKind kind)
{
    return catalogue_status_name(lx_of(kind));
}

} // namespace lorvane
