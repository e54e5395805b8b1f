#pragma once
// The configuration files of a ZebraServer (target_servers.h says what they set up and why).
#include <filesystem>

namespace lorvane::test {

// zebraidx's record types (-t) of the two databases: the filter grs.marc with the rule file
// named after it.
inline constexpr const char *zebra_marc21_record_type = "grs.marc.marc21-isbn";
inline constexpr const char *zebra_unimarc_record_type = "grs.marc.unimarc-isbn";

// Zebra's configuration, read by zebraidx and zebrasrv ("-c").
inline constexpr const char *zebra_configuration_file = "zebra.cfg";
// The YAZ front end's configuration of zebrasrv ("-f"): retrieval rules and the CQL mapping.
inline constexpr const char *zebra_front_end_file = "yazgfs.xml";

// Writes every file and folder the register in `folder` needs. Throws std::runtime_error when
// one cannot be written.
void write_zebra_configuration(const std::filesystem::path &folder);

} // namespace lorvane::test
