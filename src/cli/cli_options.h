#pragma once
// The command line of lorvane-cli.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/database_kind.h"

namespace lorvane::cli {

struct LookupOptions {
    std::filesystem::path isbn_file;
    std::string service_url;
    DatabaseKind catalogue = DatabaseKind::Acquisitions;
    bool all_catalogues = false;
    int threads = 20;
    std::optional<std::filesystem::path> marc_file;    // records of the hit rows
    std::optional<std::filesystem::path> isbn_out;     // ISBN lines of the hit rows
    std::optional<std::filesystem::path> misses_file;  // ISBN lines of the miss rows
    std::optional<std::filesystem::path> report_file;  // one tab-separated line per row
    std::optional<std::filesystem::path> store_file;   // the kept list: a killed run resumes from it
    std::optional<std::filesystem::path> marcxml_file; // records of the hit rows as MARCXML
    std::optional<std::filesystem::path> mrk_file;     // records of the hit rows in mnemonic form
    std::optional<std::filesystem::path> details_file; // one UTF-8 tab-separated line per row
    int retries = 0;                                   // further tries of each failed lookup
};

// The most --retries accepts.
inline constexpr int kMaxRetries = 10;

struct CommandLine {
    LookupOptions lookup;
    bool help = false;
    std::string error; // non-empty: the arguments were not understood
};

// `arguments` without the program name: "lookup FILE [options]" or "--help". Options take their
// value as the next argument or after '=' ("--threads 8", "--threads=8").
CommandLine parse_command_line(const std::vector<std::string> &arguments, const std::string &default_service);

// 1 to 4, 采访库 / calis / Calis库 / 国图库 / 历史库 (UTF-8 or GBK, "calis" in any case).
std::optional<DatabaseKind> catalogue_from_argument(std::string_view argument);

std::string usage_text(const std::string &default_service);

} // namespace lorvane::cli
