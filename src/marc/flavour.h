#pragma once
// Telling MARC 21 from UNIMARC (the Flavour of record.h).
#include "marc/record.h"

namespace lorvane::marc {

// Decided by the title field first (200 without 245: UNIMARC, even with an 008; 245 without
// 200: MARC 21), then, with neither title field, by an 008 (MARC 21), then by the leader's last
// byte (' ' in UNIMARC, '0' in MARC 21), then by a UNIMARC general processing field (100 $a of
// 36 bytes starting with a date); MARC 21 when nothing tells.
Flavour detect_flavour(const Record &record);

} // namespace lorvane::marc
