#pragma once
// MARC-8, the character set of MARC 21 records whose leader/09 is blank, read through YAZ's own
// decoder (its tables: ANSEL, EACC and the other sets, with the escape sequences that switch
// between them), loaded on the first use. A build without YAZ, or a program that cannot load it,
// reads no MARC-8: its decoder reports an error for every text that is not plain ASCII, so no
// record is read as MARC-8 there, and whole records are not converted.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace lorvane::marc {

// YAZ's global set-up, and the first use of its allocator, which looks a setting up unguarded:
// neither is safe on several threads at once. Also learns from the decoder, once, which
// character sets it knows. Programs call this once on the main thread at start, before any
// thread reads a record; the functions below call it too (further calls do nothing).
void initialise_marc8();

// The character sets YAZ's decoder knows, by the final byte of the escape sequence that
// designates one (the byte that names the set), learnt from the decoder once.
struct Marc8Sets {
    std::array<bool, 256> known_final{};

    // Whether the decoder knows the set that `escape` designates: the bytes of one escape
    // sequence, ESC through its final byte.
    bool knows(std::string_view escape) const
    {
        return !escape.empty() && known_final[static_cast<unsigned char>(escape.back())];
    }
};

// Learnt on first use (initialise_marc8); none without YAZ.
const Marc8Sets &marc8_sets();

// Decodes MARC-8 texts into UTF-8. Each text starts in MARC-8's default sets (G0 ASCII, G1
// ANSEL), as each subfield does. One decoder per thread: YAZ's converter keeps state.
class Marc8Decoder final {
public:
    Marc8Decoder();
    ~Marc8Decoder();
    Marc8Decoder(const Marc8Decoder &) = delete;
    Marc8Decoder &operator=(const Marc8Decoder &) = delete;

    // Appends `raw` in UTF-8 (valid UTF-8; combining marks after their letter, as Unicode writes
    // them) to `out`. False when the decoder reports an error: a character set it does not
    // know, or an escape sequence or a combining mark cut off by the end of the text. Decoding
    // goes on after an error, with U+FFFD for the byte it stopped at. Bytes that no set defines
    // are left out without an error, as YAZ does.
    bool decode(std::string_view raw, Text &out);

    // Whether YAZ's converter is there: false when YAZ could not be loaded (or in a build without
    // it), and then no text with more than printable ASCII decodes.
    bool ready() const;

private:
    struct Converter;
    std::unique_ptr<Converter> converter_;
};

// The ISO 2709 record `iso2709` (MARC-8) with every field's text in UTF-8 and leader/09 'a',
// its lengths and directory written anew (entries of 4 + 5 digits). Indicators, tags and
// subfield codes are kept. Nullopt when the bytes are not a sound record (any problem the
// reader finds), when the UTF-8 form would not fit ISO 2709 (a field of 10,000 bytes or a
// record of 100,000), when YAZ could not be loaded, and in a build without YAZ.
std::optional<std::string> marc8_record_to_utf8(std::string_view iso2709);

} // namespace lorvane::marc
