#include "net/wide_bytes.h"

#include "text/encoding.h"

namespace lorvane {

Bytes to_wide_bytes(std::string_view text, bool drop_terminator)
{
    if (text.empty())
        return {};
    Bytes wide = multibyte_to_utf16(text, kCodePageGbk, true);
    if (drop_terminator && wide.size() >= 2)
        wide.resize(wide.size() - 2);
    return wide;
}

Text from_wide_bytes(std::string_view bytes)
{
    // Composite-character checks of the Windows converter have no effect on GBK targets:
    // GBK has no combining sequences that a precomposed form would replace.
    return utf16_to_multibyte(bytes, kCodePageGbk, true);
}

} // namespace lorvane
