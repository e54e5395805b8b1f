// MARC-8 in a build without YAZ (the Windows build, until YAZ is built for it): the decoder
// knows no character set but ASCII, so the record layer never reads a record as MARC-8, and
// whole records are not converted.
#include "marc/marc8.h"

#include "marc/record_charset.h"

namespace lorvane::marc {

void initialise_marc8() {}

struct Marc8Decoder::Converter {};

Marc8Decoder::Marc8Decoder() = default;

Marc8Decoder::~Marc8Decoder() = default;

bool Marc8Decoder::ready() const
{
    return false;
}

bool Marc8Decoder::decode(std::string_view raw, Text &out)
{
    // Shown as UTF-8 (U+FFFD for what is not); only ASCII counts as decoded.
    out += convert_text(raw, Charset::Utf8, Charset::Utf8);
    return is_ascii(raw);
}

const Marc8Sets &marc8_sets()
{
    static const Marc8Sets none;
    return none;
}

std::optional<std::string> marc8_record_to_utf8(std::string_view)
{
    return std::nullopt;
}

} // namespace lorvane::marc
