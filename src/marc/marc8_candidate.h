#pragma once
// Whether the texts of a MARC 21 record that declares MARC-8 (leader/09 blank) are MARC-8. The
// same declaration stands on most GBK records of Chinese catalogues and users' files, which must
// stay GBK, and on UTF-8 records written carelessly, so the bytes decide:
//
// - Valid UTF-8 with non-ASCII bytes is never MARC-8 (nor checked any further).
// - Text with escape sequences (ESC, which never stands in GBK or UTF-8 text) is MARC-8 when
//   YAZ's decoder knows every set they designate, none is cut off by the end of its subfield,
//   and the subfields with non-ASCII bytes decode without an error. The EACC text between the
//   escapes is not decoded for the choice: it is most of a record's MARC-8 text and YAZ's
//   tables read nearly any three bytes, so decoding it would cost the reading of every such
//   record much and tell little.
// - Other text that is not valid UTF-8 is MARC-8 when its non-ASCII bytes have MARC-8's shape
//   and decode: no run of four or more (two GBK characters side by side, as any Chinese word is
//   written; MARC-8 writes a letter's marks before it, one byte each, rarely more than two
//   stacked), none part of a valid UTF-8 character (text partly UTF-8 is a damaged UTF-8 record),
//   none in an indicator (MARC-8 writes indicators in ASCII; a non-ASCII byte there is a
//   multibyte character that damage moved), some run of odd length (a mark before an ASCII letter; text of GBK
//   characters without a Chinese word, such as full-width punctuation, pairs its bytes), and every subfield holding
//   them decodes without an error (a mark at the end of a subfield, with no letter, is one).
// - ASCII without escapes reads alike in every set and stays as the other rules leave it.
//
// The checks run only when needed: a record that is valid UTF-8 costs a comparison, and ASCII
// text one search for ESC.
#include <string_view>

#include "marc/record.h"
#include "marc/text_signs.h"

namespace lorvane::marc {

// The rule above for `record` (MARC 21, leader/09 blank), whose fields' signs are `signs`.
// `fields_area`, when not empty, is the record's bytes from its first field through its last,
// the fields lying there one after the other in directory order (the reader knows when), so ESC
// is searched in one run; empty, the fields are searched one by one, with the same answer.
bool reads_as_marc8(const Record &record, const TextSigns &signs, std::string_view fields_area);

} // namespace lorvane::marc
