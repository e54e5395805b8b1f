#pragma once
// The records of several cells as one file, for the exports: a MARCXML collection and the
// mnemonic text form. Both are UTF-8 whatever each record's own character set; damaged records
// give what can be read of them, and empty cells are left out.
#include <span>
#include <string_view>

#include "text/text.h"

namespace lorvane::marc {

// The MARC 21 slim form (namespace http://www.loc.gov/MARC21/slim): an XML declaration, one
// <collection>, and per record <record> with <leader>, <controlfield tag=""> and
// <datafield tag="" ind1="" ind2=""> holding <subfield code="">. UNIMARC records take the same
// elements. Lines end with LF, nesting is indented by two spaces. Every leader says UTF-8
// (position 9 'a'), as the text is. '&', '<', '>' and '"' are escaped; characters XML 1.0 cannot
// hold (C0 controls other than tab, LF and CR, left by damage; U+FFFE, U+FFFF; bytes that are
// not valid in the record's character set) become U+FFFD; a CR, and a tab or LF in an
// attribute, are character references, so an XML reader gets them back. Missing indicators are
// blanks; text before a field's first subfield delimiter is a subfield with the code ' '.
Text marcxml_collection(std::span<const std::string_view> records);

// Each record's mnemonic lines (mnemonic.h), CR LF after each line, and an empty line after
// each record, as MarcEdit's .mrk files have them. A MARC-8 record is written as the UTF-8
// record it converts to (marc8_record_to_utf8: leader position 9 'a', that record's lengths).
Text mnemonic_file(std::span<const std::string_view> records);

} // namespace lorvane::marc
