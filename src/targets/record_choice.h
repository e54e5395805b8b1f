#pragma once
// Which of several records found for one ISBN a lookup takes: the first whose ISBN field (020 $a
// in MARC 21, 010 $a in UNIMARC) names one of the ISBN's forms, else the first.
#include <cstddef>
#include <string>
#include <vector>

#include "text/text.h"

namespace lorvane::targets {

// The index into `records` (ISO 2709, none empty) of the record to take; 0 when none matches.
std::size_t choose_record(const std::vector<Text> &records, const std::vector<std::string> &forms);

} // namespace lorvane::targets
