#pragma once
// The mnemonic line form of a record (MarcEdit's .mrk convention): "=LDR  " and the leader,
// then one line per field, "=TAG  " and the data. Data fields show their indicators and each
// subfield as '$' + code + value ("=200  1\$a...$f..."); a blank in the leader, a control field
// or an indicator is written '\'. A '$' inside a data field's text becomes "{dollar}", and a
// control byte (below 0x20, as left by damage) "{XX}" in hex, so every line stays one line.
#include <vector>

#include "marc/record.h"
#include "marc/record_charset.h"
#include "text/text.h"

namespace lorvane::marc {

// The lines, without line ends, in `form`; the record's character set is detected.
std::vector<Text> mnemonic_lines(const Record &record, Charset form);

// The lines, each ended with CR LF.
Text mnemonic_text(const Record &record, Charset form);

} // namespace lorvane::marc
