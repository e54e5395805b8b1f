#pragma once
// The command line of lorvane-cli.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/database_kind.h"
#include "targets/target.h"

namespace lorvane::cli {

// A source of --chain: one of the service's catalogues or a target.
struct ChainSource {
    std::optional<DatabaseKind> catalogue; // set for a catalogue
    std::optional<targets::Target> target; // set for a target
};

// What applies to every target of a run (--target and the targets of --chain). The password is
// read from `password_file` when the run starts, never taken from the command line.
struct TargetOptions {
    std::optional<targets::RecordSyntax> syntax; // Z39.50 only; none: USMARC
    targets::RecordEncoding encoding = targets::RecordEncoding::Declared;
    int connections = 4;
    int timeout_seconds = 30;
    int pause_ms = 0;
    std::string user;
    std::optional<std::filesystem::path> password_file;
};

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
    std::optional<std::filesystem::path> xlsx_file;    // the rows as a workbook (.xlsx)
    std::optional<std::filesystem::path> csv_file;     // the rows as CSV (UTF-8 with BOM)
    std::optional<std::string> sheet;                  // --sheet: the workbook's sheet to read
    std::optional<std::string> column;                 // --column: the ISBN column (N, letters or title)
    int retries = 0;                                   // further tries of each failed lookup
    std::optional<targets::Target> target;             // --target: every row in this target
    std::vector<ChainSource> chain;                    // --chain: the chained run over these
    TargetOptions target_options;                      // set on every target above as parsed
};

// The most --retries accepts.
inline constexpr int kMaxRetries = 10;
// The bounds of --connections, --timeout (seconds) and --pause (milliseconds).
inline constexpr int kMaxConnections = 50;
inline constexpr int kMaxTimeoutSeconds = 3600;
inline constexpr int kMaxPauseMs = 60'000;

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
