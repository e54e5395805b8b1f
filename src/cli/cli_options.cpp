#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>

#include "query/query_engine.h"
#include "text/encoding.h"

namespace lorvane::cli {
namespace {

std::optional<int> whole_number(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<DatabaseKind> catalogue_from_argument(std::string_view argument)
{
    if (argument.size() == 1 && argument[0] >= '1' && argument[0] <= '4')
        return database_kind_from_lx(argument[0] - '0');
    const Text gbk = utf8_to_gbk(argument);
    for (DatabaseKind kind : kAllCatalogues) {
        const std::string_view caption = catalogue_caption(kind); // GBK
        if (argument == caption || gbk == caption || equals_ignoring_case(gbk, caption))
            return kind;
    }
    if (equals_ignoring_case(argument, "calis"))
        return DatabaseKind::Calis;
    return std::nullopt;
}

CommandLine parse_command_line(const std::vector<std::string> &arguments, const std::string &default_service)
{
    CommandLine line;
    line.lookup.service_url = default_service;
    if (arguments.empty()) {
        line.error = "no command given";
        return line;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        line.help = true;
        return line;
    }
    if (arguments[0] != "lookup") {
        line.error = "unknown command '" + arguments[0] + "'";
        return line;
    }

    LookupOptions &o = line.lookup;
    bool have_file = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (name.starts_with("--") && name.find('=') != std::string::npos) {
            value = name.substr(name.find('=') + 1);
            name.resize(name.find('='));
        }
        if (name == "--help" || name == "-h") {
            line.help = true;
            return line;
        }
        if (name == "--all-catalogues") {
            if (value) {
                line.error = "--all-catalogues takes no value";
                return line;
            }
            o.all_catalogues = true;
            continue;
        }
        if (!name.starts_with("-") || name == "-") {
            if (have_file) {
                line.error = "more than one ISBN file given ('" + name + "')";
                return line;
            }
            o.isbn_file = name;
            have_file = true;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                line.error = name + " needs a value";
                return line;
            }
            value = arguments[++i];
        }
        if (name == "--service") {
            if (!is_web_address(*value)) {
                line.error = "--service needs an http:// or https:// address, not '" + *value + "'";
                return line;
            }
            o.service_url = *value;
        } else if (name == "--catalogue") {
            const auto kind = catalogue_from_argument(*value);
            if (!kind) {
                line.error = "unknown catalogue '" + *value + "' (1, 2, 3, 4, 采访库, calis, 国图库, 历史库)";
                return line;
            }
            o.catalogue = *kind;
        } else if (name == "--threads") {
            const auto count = whole_number(*value, 1, kThreadCountBound);
            if (!count) {
                line.error = "--threads needs a whole number from 1 to " + std::to_string(kThreadCountBound);
                return line;
            }
            o.threads = *count;
        } else if (name == "--retries") {
            const auto count = whole_number(*value, 0, kMaxRetries);
            if (!count) {
                line.error = "--retries needs a whole number from 0 to " + std::to_string(kMaxRetries);
                return line;
            }
            o.retries = *count;
        } else if (name == "--marc" || name == "--isbn" || name == "--misses" || name == "--report" ||
                   name == "--store" || name == "--marcxml" || name == "--mrk" || name == "--details") {
            if (value->empty()) {
                line.error = name + " needs a file name";
                return line;
            }
            auto &target = name == "--marc"      ? o.marc_file
                           : name == "--isbn"    ? o.isbn_out
                           : name == "--misses"  ? o.misses_file
                           : name == "--report"  ? o.report_file
                           : name == "--marcxml" ? o.marcxml_file
                           : name == "--mrk"     ? o.mrk_file
                           : name == "--details" ? o.details_file
                                                 : o.store_file;
            target = std::filesystem::path(*value);
        } else {
            line.error = "unknown option '" + name + "'";
            return line;
        }
    }
    if (!have_file)
        line.error = "no ISBN file given";
    return line;
}

std::string usage_text(const std::string &default_service)
{
    return "Usage: lorvane-cli lookup ISBNS.txt [options]\n"
           "\n"
           "Looks every line of ISBNS.txt (GBK text, one ISBN per CR LF line) up in a catalogue of the\n"
           "MARC service, waits for every lookup, then writes the files asked for.\n"
           "\n"
           "Options:\n"
           "  --service URL        the catalogue service (default " +
           default_service +
           ")\n"
           "  --catalogue C        1|2|3|4 or 采访库|calis|国图库|历史库 (default 1, 采访库)\n"
           "  --all-catalogues     all rows in 采访库, then the misses in Calis库, 国图库 and 历史库\n"
           "  --threads N          parallel lookups, 1 to " +
           std::to_string(kThreadCountBound) +
           " (default 20)\n"
           "  --marc FILE          MARC records of the hit rows, each followed by CR LF\n"
           "  --isbn FILE          ISBN lines of the hit rows\n"
           "  --misses FILE        ISBN lines of the miss rows (未命中 and 长度不符)\n"
           "  --marcxml FILE       MARC records of the hit rows as one MARCXML collection (UTF-8)\n"
           "  --mrk FILE           MARC records of the hit rows in the mnemonic line form (UTF-8)\n"
           "  --report FILE        one line per row: number, ISBN line, verdict, lx (tab-separated, GBK)\n"
           "  --details FILE       a header line, then one line per row: number, ISBN line, verdict, lx,\n"
           "                       failure reason, ISBN note, title, publisher/date, price (tab-separated,\n"
           "                       UTF-8)\n"
           "  --retries N          try each failed lookup again up to N times (0 to " +
           std::to_string(kMaxRetries) +
           ", default 0), after the\n"
           "                       other lookups, with a pause that doubles from 0.5 s; with\n"
           "                       --all-catalogues within each step, in the catalogue it failed in\n"
           "  --store FILE         keep the list and its results in FILE (SQLite) as they arrive; run\n"
           "                       again with the same FILE and ISBN file after a crash or a kill, and\n"
           "                       only the rows without a verdict are looked up again (a finished\n"
           "                       run asks nothing; the list of another run or catalogue starts over)\n"
           "  --help               this text\n"
           "  --version            the program's version (alone)\n"
           "\n"
           "Exit status: 0 every row got a verdict or 长度不符; 3 some rows have no verdict, as their\n"
           "lookup failed after its retries (in any step of --all-catalogues; empty verdict in the report,\n"
           "the catalogue and the failure in --details, counted apart in the summary); 2 no lookup\n"
           "reached the service; 1 bad usage, unreadable input or an output file that could not be\n"
           "written.\n";
}

} // namespace lorvane::cli
