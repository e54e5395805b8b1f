/*
 * Builds row-numbered refusal texts: the prefix, the row in decimal digits, then kRowSuffix.
 */
#include "sheets/sheet_texts.h"

#include <string>

namespace lorvane::sheets::texts {

Text with_row(std::string_view prefix, std::uint32_t row)
{
    return Text(prefix) + std::to_string(row) + Text(kRowSuffix);
}

} // namespace lorvane::sheets::texts
