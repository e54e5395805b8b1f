#pragma once
// The mnemonic line form of a record (MarcEdit's .mrk convention): "=LDR  " and the leader,
// then one line per field, "=TAG  " and the data. Data fields show their indicators and each
// subfield as '$' + code + value ("=200  1\$a...$f..."); a blank in the leader, a control field
// or an indicator is written '\'. The form reads back unambiguously: a backslash where '\'
// means a blank is "{bsol}"; a '$' in an indicator, a subfield code or a data field's text is
// "{dollar}"; every '{' is "{lcub}"; a control byte (below 0x20, as left by damage) is "{XX}" in
// hex, so every line stays one line. A GBK character whose second byte is '\' or '{' is never
// split; MARC-8 text is decoded first and escaped as the UTF-8 it becomes.
#include <vector>

#include "marc/record.h"
#include "marc/record_charset.h"
#include "text/text.h"

namespace lorvane::marc {

// The lines, without line ends, in `form`, from the record's character set as the reading found it.
std::vector<Text> mnemonic_lines(const Record &record, Charset form);

// The lines, each ended with CR LF.
Text mnemonic_text(const Record &record, Charset form);

} // namespace lorvane::marc
