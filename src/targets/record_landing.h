#pragma once
// A target's record as the work list keeps records: ISO 2709. MARC over Z39.50 stays as the
// target sent it, unless it is MARC-8, which becomes UTF-8 (leader/09 'a'), since no system
// the records go on to reads MARC-8; MARCXML over SRU becomes UTF-8 ISO 2709.
#include <optional>
#include <string_view>

#include "targets/target.h"
#include "text/text.h"

namespace lorvane::platform {
struct YazFunctions;
}

namespace lorvane::targets {

struct LandedRecord {
    Text record;  // ISO 2709; empty when the record could not be landed
    Text failure; // GBK, why not
};

// MARCXML is read through `yaz`.
LandedRecord land_record(const platform::YazFunctions &yaz, std::string_view raw, bool xml, RecordEncoding encoding);

} // namespace lorvane::targets
