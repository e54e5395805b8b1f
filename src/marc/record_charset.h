#pragma once
// The character set of a record's texts (GBK, UTF-8 or MARC-8) and their conversion into the
// list's GBK or into UTF-8.
#include <string_view>

#include "marc/flavour.h"
#include "marc/record.h"
#include "marc/text_signs.h"
#include "text/text.h"

namespace lorvane::marc {

struct CharsetChoice {
    Charset charset = Charset::Gbk;
    bool declared_utf8 = false; // the record says UTF-8 (MARC 21 leader/09 'a', UNIMARC 100 $a/26-29 "50")
};

// Whether the record declares UTF-8: MARC 21 by leader position 9 ('a'), UNIMARC by a character
// set code "50" (ISO 10646) in 100 $a positions 26-27 or 28-29.
bool declares_utf8(const Record &record, Flavour flavour);

// The bytes decide where they contradict the declaration. A MARC 21 record whose leader/09 is
// blank (MARC-8) is MARC-8 when its bytes are (marc/marc8_candidate.h). Otherwise, counted over
// the field data: bytes that are not valid UTF-8, and characters that are not valid GBK. Valid
// UTF-8 is read as UTF-8 when the record declares it or holds any non-ASCII byte (GBK text of
// any length is almost never valid UTF-8); otherwise the character set with fewer invalid
// characters wins, a tie going to UTF-8 only when declared. So a CNMARC record that writes "50"
// over GBK text is GBK, and a UTF-8 record with one broken byte stays UTF-8.
CharsetChoice choose_charset(const Record &record, Flavour flavour);

// The same from the UTF-8 signs of the record's fields, counted already (the reader counts them
// in its own pass over the fields); GBK is counted only when some bytes are not valid UTF-8.
// `fields_area`: see reads_as_marc8.
CharsetChoice choose_charset(const Record &record, Flavour flavour, const TextSigns &signs,
                             std::string_view fields_area = {});

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// `raw` (in `from`) as text in `to` (GBK or UTF-8; asked for MARC-8, it is UTF-8). Bytes invalid
// in `from` become U+FFFD in UTF-8 (one per bad UTF-8 byte; see gbk::decode for GBK and
// Marc8Decoder for MARC-8) and '?' in GBK. UTF-8 and MARC-8 to GBK compose the text first (NFC),
// so "e" and U+0301 become GBK's é; a character GBK lacks even then is '?'. GBK to GBK and valid
// UTF-8 to UTF-8 return the bytes unchanged. Zero bytes are kept (MARC-8 defines no character
// for them and most control bytes: YAZ leaves them out). MARC-8 text starts in MARC-8's default
// sets: give it one subfield at a time.
Text convert_text(std::string_view raw, Charset from, Charset to);

} // namespace lorvane::marc
