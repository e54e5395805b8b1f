#pragma once
// What the fault soak checks at the end and after each export, from the bytes alone: the ISBN a
// record names (010 $a) and whether an exported file is whole ISO 2709 records, each followed by
// CR LF. Also the process's resident memory with freed memory handed back first.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace lorvane::soak {

// The ISBN in 010 $a of `record`, hyphens removed; nullopt when the record cannot be read or has
// no such subfield.
std::optional<std::string> record_isbn(std::string_view record);

struct ExportCheck {
    std::size_t records = 0; // whole records read before the end or the first problem
    std::string problem;     // empty: the file is whole
};

// Reads an export of the MARC column record by record: the leader's length, the directory
// inside it, the record terminator at that length, CR LF after it, and nothing cut at the end.
ExportCheck check_marc_export(std::string_view bytes);

// Resident memory of this process in bytes after freed heap pages went back to the system.
long long trimmed_resident_bytes();

} // namespace lorvane::soak
