#pragma once
// One worksheet part streamed row by row.
#include <optional>
#include <string_view>

#include "sheets/date_styles.h"
#include "sheets/shared_strings.h"
#include "sheets/sheet_types.h"
#include "sheets/zip_archive.h"

namespace lorvane::sheets {

// Hands each non-empty row of worksheet part `part` to `visit` in sheet order. A cell's text is
// its stored value: a shared or inline string's text, a number's digits as stored (an exponent
// form of a whole number written out), TRUE or FALSE for a boolean, an error as written
// ("#N/A"), and a formula's cached value (none: no cell). A number cell whose style (`styles`)
// shows a date is marked as a date of `system`. Fails when the part is damaged or
// beyond the limits (sheet_limits.h), or a shared-string index lies past the table; rows
// handed out before a failure are to be discarded by the caller.
std::optional<ReadFailure> read_xlsx_sheet(const ZipArchive &archive, std::string_view part,
                                           const SharedStrings &strings, const DateStyles &styles, DateSystem system,
                                           const RowVisitor &visit);

} // namespace lorvane::sheets
