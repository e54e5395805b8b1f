#pragma once
// Reading one ISO 2709 record (leader, directory, fields, indicators, subfields) from the bytes
// of a cell. Damaged bytes never stop the reading: whatever the leader and directory still
// describe is read, and each problem is described in the result. Nothing outside `bytes` is
// ever read.
//
// Each byte of the data area belongs to one field at most, so every output of a record stays in
// proportion to its size: a field ends at its first field terminator (whatever its length
// says) or where a field read before it begins; an entry that starts inside a field already
// read is left out. Such entries are named once, with their number, however many there are.
#include <string_view>

#include "marc/record.h"

namespace lorvane::marc {

// The record at the start of `bytes`, with its flavour and character set worked out. Its end is the length the leader
// gives when that length ends on a record terminator, else the first record terminator, else the end of `bytes`; bytes
// after it are not read (and noted as a problem).
ParsedRecord parse_record(std::string_view bytes);

// The same into `into`, reusing its storage (for reading many records in a row).
void parse_record(std::string_view bytes, ParsedRecord &into);

} // namespace lorvane::marc
