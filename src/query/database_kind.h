#pragma once
// The four catalogues of the service, as the lookup URL names them (`lx` 1 to 4) and as the
// main window's radio buttons show them.
#include <array>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace lorvane {

enum class DatabaseKind : int {
    Acquisitions = 1,    // 采访库
    Calis = 2,           // Calis库
    NationalLibrary = 3, // 国图库
    History = 4,         // 历史库
};

// In the order the radio buttons stand and the four-catalogue run visits them.
inline constexpr std::array<DatabaseKind, 4> kAllCatalogues = {DatabaseKind::Acquisitions, DatabaseKind::Calis,
                                                               DatabaseKind::NationalLibrary, DatabaseKind::History};

constexpr int lx_of(DatabaseKind kind)
{
    return static_cast<int>(kind);
}

// nullopt outside 1..4.
std::optional<DatabaseKind> database_kind_from_lx(int lx);

// The caption of the catalogue's radio button (GBK): 采访库, Calis库, 国图库, 历史库.
std::string_view catalogue_caption(DatabaseKind kind);

// The name the status texts use (GBK, lower-case "calis库").
Text catalogue_status_text_name(DatabaseKind kind);

} // namespace lorvane
