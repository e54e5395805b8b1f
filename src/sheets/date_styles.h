#pragma once
// Which cell styles of a workbook show their numbers as dates or times: the styles part's cell
// formats (cellXfs), each naming a number format, built in or defined in the part (numFmts).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sheets/sheet_types.h"
#include "sheets/zip_archive.h"

namespace lorvane::sheets {

class DateStyles final {
public:
    // The styles of part `name` (none when `name` is empty: a workbook may have no styles part).
    // Read as it inflates and bounded like the other small parts; a part with more formats than
    // Excel allows is refused.
    static std::optional<DateStyles> read(const ZipArchive &archive, std::string_view name, ReadFailure &failure);

    // Style `index` (a cell's s attribute) shows a date or a time.
    bool is_date(std::uint64_t index) const { return index < dates_.size() && dates_[index]; }

private:
    std::vector<bool> dates_; // by style index
    friend class DateStylesHandler;
};

} // namespace lorvane::sheets
